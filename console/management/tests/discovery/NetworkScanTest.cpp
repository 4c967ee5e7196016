/*
 * Tests the scan thread TNetEnumThread against a simulated office of three PCs on one segment.
 * Each test runs the thread inline with Run, or on its own thread with Start, and reads what it
 * reported from a NetScanRecorder. Style 1 sends echoes across an address range: it reports each
 * address as progress and each answering PC by its reverse name with its address. Style 2 walks
 * the network neighbourhood instead. A scan can end early through the shared stop flag, through
 * the recorder's onFound returning false, or through Terminate.
 */
#include <gmock/gmock.h>

#include <future>

#include "NetScanRecorder.h"
#include "RecordingNetwork.h"
#include "SimOffice.h"
#include "management/discovery/NetworkScan.h"
#include "sim/Fleet.h"

namespace dw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::NetScanRecorder;
using ::testing::Pair;

QString q(const std::string& text) {
  return QString::fromStdString(text);
}

// An office whose /24 holds two PCs that are on (.11, .13) and one that is off (.12).
class NetScanTest : public ::testing::Test {
 protected:
  NetScanTest() {
    office_.addPCAt(ip(11), "RECEPTION", {}, false);
    // The trailing false leaves this PC off, so its echo is never answered, though its address is
    // still reported as progress.
    office_.addPCAt(ip(12), "ACCOUNTS", {}, false, false);
    office_.addPCAt(ip(13), "OFFICESRV", {"--server"}, false);
  }

  // Appends the last part to the office's segment prefix, so ip(11) names the first PC.
  std::string ip(int last) const { return office_.segment() + std::to_string(last); }

  // A scan of the method given over the office's network.
  void scan(NetScanSettings settings) {
    // The thread sends from the console host's network, so every echo leaves the console's PC.
    TNetEnumThread thread(office_.consoleHost().network(), directory_, std::move(settings), stop_,
                          recorder_);
    thread.Run();
  }
  NetScanSettings range(int first, int last, std::chrono::milliseconds timeout) const {
    NetScanSettings settings;
    // Style 1 selects the range scan; echoTimeout bounds the wait for each unanswered address.
    settings.style = 1;
    settings.ipStart = q(ip(first));
    settings.ipEnd = q(ip(last));
    settings.echoTimeout = timeout;
    return settings;
  }

  testing::SimOffice office_;
  TADDirectory directory_;
  std::atomic<bool> stop_{false};
  NetScanRecorder recorder_;
};

TEST_F(NetScanTest, RangeReportsEveryAddressInOrderAndTheAnsweringPCsByReverseName) {
  // Five addresses give five progress entries, but only .11 and .13 answer: .10 and .14 hold no PC
  // and .12 is off.
  scan(range(10, 14, std::chrono::milliseconds(20)));
  EXPECT_THAT(recorder_.progress(),
              ElementsAre(q(ip(10)), q(ip(11)), q(ip(12)), q(ip(13)), q(ip(14))));
  EXPECT_THAT(recorder_.found(),
              ElementsAre(Pair(q("RECEPTION"), q(ip(11))), Pair(q("OFFICESRV"), q(ip(13)))));
  EXPECT_TRUE(recorder_.finished());
}

TEST_F(NetScanTest, FewerEchoesInFlightThanAddressesKeepsTheOrder) {
  auto settings = range(9, 15, std::chrono::milliseconds(20));
  // With two echoes out at once over the seven addresses 9 to 15, the finds still come back in
  // address order.
  settings.echoesInFlight = 2;
  scan(settings);
  EXPECT_EQ(recorder_.progress().size(), 7u);
  EXPECT_THAT(recorder_.foundNames(), ElementsAre(q("RECEPTION"), q("OFFICESRV")));
}

TEST_F(NetScanTest, AnEndBelowTheStartScansNothing) {
  // An end of .10 below a start of .14 gives an empty range, yet the scan still reports finished.
  scan(range(14, 10, std::chrono::milliseconds(20)));
  EXPECT_THAT(recorder_.progress(), IsEmpty());
  EXPECT_TRUE(recorder_.finished());
}

TEST_F(NetScanTest, UnparsableAddressesFormTheAllOnesAddress) {
  // The parts pack high first: 192, 168, 1 and 10 become C0, A8, 01 and 0A. An address of three
  // parts yields all ones.
  EXPECT_EQ(AddressNumber(QStringLiteral("192.168.1.10")), 0xC0A8010Au);
  EXPECT_EQ(AddressNumber(QStringLiteral("192.168.1")), 0xFFFFFFFFu);
  EXPECT_EQ(DottedAddress(0xC0A8010A), QStringLiteral("192.168.1.10"));
}

// The stop takes effect at once: the echoes still out (which would wait ten minutes for the
// addresses nobody answers) are cut short, and nothing more is reported.
TEST_F(NetScanTest, StopScanEndsTheRangeScanAtOnce) {
  // Setting the flag inside the first find, at .11, must cut short the echoes still out, or this
  // test would wait out the ten-minute timeout.
  recorder_.onFound = [&](const QString&) {
    stop_ = true;
    return true;
  };
  TNetEnumThread thread(office_.consoleHost().network(), directory_,
                        range(11, 250, std::chrono::minutes(10)), stop_, recorder_);
  thread.Run();
  EXPECT_THAT(recorder_.progress(), ElementsAre(q(ip(11))));
  EXPECT_THAT(recorder_.foundNames(), ElementsAre(q("RECEPTION")));
}

TEST_F(NetScanTest, FoundAnsweringFalseStopsTheScan) {
  // Answering false ends the scan at the first find, by which point progress holds only .10 and
  // .11.
  recorder_.onFound = [](const QString&) { return false; };
  scan(range(10, 14, std::chrono::milliseconds(20)));
  EXPECT_THAT(recorder_.foundNames(), ElementsAre(q("RECEPTION")));
  EXPECT_EQ(recorder_.progress().size(), 2u);
}

TEST_F(NetScanTest, TerminatingTheThreadCutsTheEchoesShortAndSkipsFinished) {
  std::promise<void> first;
  // Lets the test thread wait until the scan has reported its first address before it terminates
  // the thread.
  recorder_.onProgress = [&](const QString&) { first.set_value(); };
  {
    TNetEnumThread thread(office_.consoleHost().network(), directory_,
                          range(11, 250, std::chrono::minutes(10)), stop_, recorder_);
    thread.Start();
    ASSERT_EQ(first.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    thread.Terminate();
    // The destructor waits for the thread; it cannot wait for the ten-minute echoes.
  }
  EXPECT_FALSE(recorder_.finished());
  EXPECT_EQ(recorder_.progress().size(), 1u);
}

TEST_F(NetScanTest, NeighbourhoodWalkFindsThePCsThatAreOnInEachWorkgroup) {
  const auto inDomain = [&](const std::string& name, const std::string& domain) {
    auto machine = sim::Machine::open(office_.root(name));
    // The domain set here becomes the workgroup that the walk lists the PC under.
    ASSERT_TRUE(machine.value().updateConfig([&](sim::MachineConfig& c) { c.domain = domain; }));
  };
  inDomain("RECEPTION", "FRONTDESK");
  inDomain("OFFICESRV", "BACKOFFICE");
  inDomain("ACCOUNTS", "BACKOFFICE");
  NetScanSettings settings;
  // Style 2 needs no range: it lists the provider, then each workgroup and its shares and PCs.
  settings.style = 2;
  scan(settings);
  // ADMIN (the console's PC) is on in WORKGROUP; ACCOUNTS is off.
  EXPECT_THAT(recorder_.progress(),
              ElementsAre(QStringLiteral("Microsoft Windows Network"), QStringLiteral("BACKOFFICE"),
                          QStringLiteral("\\\\OFFICESRV"), QStringLiteral("OFFICESRV"),
                          QStringLiteral("FRONTDESK"), QStringLiteral("\\\\RECEPTION"),
                          QStringLiteral("RECEPTION"), QStringLiteral("WORKGROUP"),
                          QStringLiteral("\\\\ADMIN"), QStringLiteral("ADMIN")));
  // The walk sends no echo, so each found PC is paired with an empty address.
  EXPECT_THAT(recorder_.found(),
              ElementsAre(Pair(q("OFFICESRV"), QString()), Pair(q("RECEPTION"), QString()),
                          Pair(q("ADMIN"), QString())));
}

TEST_F(NetScanTest, NameResolutionTakesTheReverseNameElseKeepsTheName) {
  TNetEnumThread thread(office_.consoleHost().network(), directory_, {}, stop_, recorder_);
  // A resolvable name is replaced by its reverse name; an unknown name comes back unchanged.
  EXPECT_EQ(thread.ResolveName(QStringLiteral("reception.office.local")), q("RECEPTION"));
  EXPECT_EQ(thread.ResolveName(QStringLiteral("NOSUCHPC")), q("NOSUCHPC"));
}

// A host whose echoes are no pings says so once, before the first address, and only for a range.
TEST(NetScanNotice, ARangeScanTellsHowItEchoesBeforeItStarts) {
  struct ConnectingNetwork : testing::RecordingNetwork {
    std::string echoNotice() override { return "pings are connects here"; }
    Result<std::string> icmpEcho(std::string_view address, std::chrono::milliseconds,
                                 std::stop_token) override {
      return std::string(address);
    }
    Result<std::string> reverseLookup(std::string_view address) override {
      return address == "192.0.2.2" ? Result<std::string>(std::string("PC01"))
                                    : Result<std::string>(sysError(errc::HostNotFound));
    }
  } network;
  const TADDirectory directory;
  std::atomic<bool> stop{false};
  // Both styles run with the same range; only style 1 puts the "Note: " line before its first
  // address.
  for (const int style : {1, 2}) {
    SCOPED_TRACE(style);
    NetScanRecorder recorder;
    NetScanSettings settings;
    settings.style = style;
    settings.ipStart = QStringLiteral("192.0.2.1");
    settings.ipEnd = QStringLiteral("192.0.2.2");
    TNetEnumThread(network, directory, settings, stop, recorder).Run();
    if (style == 1) {
      EXPECT_THAT(recorder.progress(),
                  ElementsAre(q("Note: pings are connects here"), q("192.0.2.1"), q("192.0.2.2")));
      EXPECT_THAT(recorder.found(), ElementsAre(Pair(q("PC01"), q("192.0.2.2"))));
    } else {
      EXPECT_THAT(recorder.notices(), IsEmpty());
    }
  }
}

}  // namespace
}  // namespace dw
