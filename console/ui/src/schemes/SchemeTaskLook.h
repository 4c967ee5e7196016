#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <cstdint>

namespace dw {

class TSchemeTask;

}  // namespace dw

namespace dw::ui {

// One of the pictures of the scheme windows (":/schemes/<file>").
[[nodiscard]] QIcon SchemeArtwork(const QString& file);

// How the windows show a task kind: its text, icon and the colour of its mark on the day strip.
[[nodiscard]] QString TaskKindText(std::uint8_t kind);
[[nodiscard]] QIcon TaskKindIcon(std::uint8_t kind);
[[nodiscard]] QColor TaskKindColour(std::uint8_t kind);
// "hh:nn" of minutes after midnight.
[[nodiscard]] QString TaskTimeText(std::int32_t offset);
// The kind's text and, for a suspend task with an idle time, the idle condition on a second line.
[[nodiscard]] QString TaskDescription(const TSchemeTask& task);

}  // namespace dw::ui
