#pragma once

#include <QString>

namespace dw {

// The database engine that runs inside a console program. Each process gets an engine
// configuration and a lock folder of its own: the engine runs in its exclusive mode, where it
// opens a database file for this process alone and shares no memory with other processes, so a
// process killed at any moment leaves nothing behind that another one would wait on. Build one
// at the start of main, before the first connection and before any other thread starts (it sets
// the engine's environment). When it goes, it shuts the engine down (every connection must be
// closed by then) and removes the folder.
class EmbeddedEngine {
 public:
  // Prepares the process's folder below the parent folder, first removing the folders that
  // processes which no longer run left there.
  explicit EmbeddedEngine(const QString& parentFolder = DefaultFolder());
  ~EmbeddedEngine();
  EmbeddedEngine(const EmbeddedEngine&) = delete;
  EmbeddedEngine& operator=(const EmbeddedEngine&) = delete;

  // False when the folder could not be prepared: the engine then runs as installed, with its
  // lock folder still this process's own when that could be made.
  [[nodiscard]] bool ready() const { return ready_; }
  // This process's folder (engine configuration; its lock folder is "lock" below it).
  [[nodiscard]] const QString& folder() const { return folder_; }

  // Below the user's cache folder.
  [[nodiscard]] static QString DefaultFolder();

 private:
  QString folder_;
  bool ready_ = false;
};

}  // namespace dw
