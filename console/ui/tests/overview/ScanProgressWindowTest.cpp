/*
 * Exercises the network-scan progress window, its result text, its note for networks where echoes
 * are not pings, and the shown flag of the check window. The fixture puts two PCs on a simulated
 * office segment and builds a scan setup over a chosen address range. That setup hands the window
 * the console host's network, a directory and a stop flag owned by the test. The window calls back
 * with each PC it finds, and the tests watch its title, marquee, button text, result text, notice
 * and the stop flag while it scans, after it finishes and after a cancel.
 */
#include <gmock/gmock.h>

#include <QPushButton>
#include <QTest>

#include "RecordingNetwork.h"
#include "SimOffice.h"
#include "ui/overview/ScanProgressWindow.h"

namespace dw::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Converts test strings for comparison with the window's QString values.
QString q(const std::string& text) {
  return QString::fromStdString(text);
}

// The scan window over an office whose /24 has two PCs on.
class NetScanProgressFormTest : public ::testing::Test {
 protected:
  NetScanProgressFormTest() {
    // PCs sit at .11 and .13 with .12 and .14 empty, so a scan of 10 to 14 finds exactly two.
    office_.addPCAt(ip(11), "RECEPTION", {}, false);
    office_.addPCAt(ip(13), "OFFICESRV", {"--server"}, false);
  }
  // Appends the last octet to the office's segment text, so ip(13) is that segment followed by
  // "13".
  std::string ip(int last) const { return office_.segment() + std::to_string(last); }
  // The stop flag is passed by pointer, so a test can see whether the window asked the scan to
  // stop.
  NetScanSetup setup(int first, int last, std::chrono::milliseconds timeout) {
    NetScanSetup s{&office_.consoleHost().network(), &directory_, {}, &stopScan_};
    s.settings.style = 1;
    s.settings.ipStart = q(ip(first));
    s.settings.ipEnd = q(ip(last));
    s.settings.echoTimeout = timeout;
    return s;
  }

  testing::SimOffice office_;
  TADDirectory directory_;
  std::atomic<bool> stopScan_{false};
  // Each (name, address) the callback receives, in the order it was reported.
  std::vector<std::pair<QString, QString>> found_;
};

TEST_F(NetScanProgressFormTest, HandsTheFoundPCsOverOnItsThreadAndEndsWithTheirCount) {
  const auto mainThread = QThread::currentThread();
  TNetScanProgressForm form(setup(10, 14, std::chrono::milliseconds(20)),
                            [&](const QString& name, const QString& address) {
                              // The scan may run elsewhere, but each found PC must reach the
                              // callback on the thread that made the window.
                              EXPECT_EQ(QThread::currentThread(), mainThread);
                              found_.emplace_back(name, address);
                              // RECEPTION is listed already.
                              return name == "RECEPTION" ? PCFoundAnswer::Known
                                                         : PCFoundAnswer::Added;
                            });
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Scanning"));
  EXPECT_TRUE(form.Marquee().Active());
  EXPECT_EQ(form.CloseButton().text(), "Cancel");
  // Pumps the event loop for up to 30 seconds until the scan reports it has finished.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Finished(); }, 30000));
  // A quick scan stays up with its result until closed.
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.Marquee().Active());
  // RECEPTION answered Known and OFFICESRV Added, giving 2 found and 1 new.
  EXPECT_EQ(form.CheckingText(), "2 PCs found, 1 new: OFFICESRV");
  EXPECT_EQ(form.NoticeText(), QString());
  EXPECT_THAT(found_,
              ElementsAre(Pair(q("RECEPTION"), q(ip(11))), Pair(q("OFFICESRV"), q(ip(13)))));
  EXPECT_EQ(form.CloseButton().text(), "Close");
  form.CloseButton().click();
  EXPECT_FALSE(form.isVisible());
  // Closing after a finished scan is not a cancel, so the stop flag stays clear.
  EXPECT_FALSE(stopScan_);
}

TEST(ScanResultTextTest, CountsTheFoundAndNamesTheNew) {
  struct Case {
    int found;
    QStringList added;
    const char* text;
  };
  // The last case lists only the first five new names and counts the other 7 - 5 = 2.
  const Case cases[] = {
      {0, {}, "No PCs found"},
      {1, {}, "1 PC found, none new"},
      {3, {"ADMINPC"}, "3 PCs found, 1 new: ADMINPC"},
      {2, {"A", "B"}, "2 PCs found, 2 new: A, B"},
      {40, {"A", "B", "C", "D", "E", "F", "G"}, "40 PCs found, 7 new: A, B, C, D, E and 2 more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ScanResultText(c.found, c.added), QString::fromLatin1(c.text));
  }
}

TEST_F(NetScanProgressFormTest, CancelSetsTheStopFlagAndReportsNothingMore) {
  // A ten-minute echo timeout over 11 to 250 keeps the scan running when the test cancels it.
  TNetScanProgressForm form(setup(11, 250, std::chrono::minutes(10)),
                            [&](const QString& name, const QString& address) {
                              found_.emplace_back(name, address);
                              return PCFoundAnswer::Added;
                            });
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !found_.empty(); }, 30000));
  // Cancelling through reject() must set the stop flag and stop the marquee at once.
  form.reject();
  EXPECT_TRUE(stopScan_);
  EXPECT_FALSE(form.Marquee().Active());
  // Delivers any reports already queued, so a count still at 1 shows none arrive after the cancel.
  QCoreApplication::processEvents();
  EXPECT_EQ(found_.size(), 1u);
  // Leaving the test destroys the window, which cannot wait for the ten-minute echoes.
}

TEST(NetScanNoticeTest, TheWindowSaysHowTheScanFindsPCsWhereEchoesAreNoPings) {
  struct ConnectingNetwork : testing::RecordingNetwork {
    // The window prefixes this network's notice with "Note: ".
    std::string echoNotice() override { return "pings are connects here"; }
  } network;
  const TADDirectory directory;
  std::atomic<bool> stopScan{false};
  NetScanSetup setup{&network, &directory, {}, &stopScan};
  setup.settings.style = 1;
  setup.settings.ipStart = QStringLiteral("192.0.2.1");
  setup.settings.ipEnd = QStringLiteral("192.0.2.1");
  // A single-address range with no callback, so the test only waits for the scan to finish.
  TNetScanProgressForm form(setup, {});
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Finished(); }, 30000));
  EXPECT_EQ(form.NoticeText(), QStringLiteral("Note: pings are connects here"));
}

TEST(NetCheckProgressFormTest, SetsItsShownFlagOnceShown) {
  TNetCheckProgressForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Information"));
  form.show();
  // Shown() is still false straight after show() and turns true only once the event loop has run.
  EXPECT_FALSE(form.Shown());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Shown(); }, 10000));
}

}  // namespace
}  // namespace dw::ui
