// dwctl on this PC's own networking (no DOZEWELL_MACHINE) against simulated PCs in other network
// namespaces, over veth pairs that scripts/netns-pair makes: real ICMP, neighbour tables, name
// look-ups through a hosts file, and broadcasts. Needs root; skipped elsewhere.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "ProgramRun.h"
#include "TempDir.h"

namespace dw {
namespace {

using testing::ProgramRun;
using testing::runProgram;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One datagram as it arrived: the address it came from, the address it was sent to, and its
// bytes.
struct Datagram {
  std::string from;
  std::string to;
  std::string payload;
};

std::string addressText(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

// A UDP port of a namespace, on every address there, with each datagram's destination address.
class Receiver {
 public:
  Receiver(const std::string& ns, std::uint16_t port) {
    // The socket belongs to the namespace of the thread that makes it.
    std::thread([&] {
      const int target = ::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
      if (target >= 0 && ::setns(target, CLONE_NEWNET) == 0) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      }
      if (target >= 0) {
        ::close(target);
      }
    }).join();
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
  }
  ~Receiver() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  [[nodiscard]] bool bound() const { return bound_; }

  // What arrived until count datagrams are there or the time is up.
  std::vector<Datagram> take(std::size_t count, std::chrono::milliseconds limit) {
    std::vector<Datagram> got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd entry{fd_, POLLIN, 0};
      if (::poll(&entry, 1, 100) <= 0) {
        continue;
      }
      char bytes[2048];
      char control[256];
      iovec part{bytes, sizeof bytes};
      sockaddr_in sender{};
      msghdr message{};
      message.msg_name = &sender;
      message.msg_namelen = sizeof sender;
      message.msg_iov = &part;
      message.msg_iovlen = 1;
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      const auto size = ::recvmsg(fd_, &message, 0);
      if (size < 0) {
        continue;
      }
      Datagram datagram{
          addressText(sender.sin_addr), {}, std::string(bytes, static_cast<std::size_t>(size))};
      for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
          in_pktinfo info{};
          std::memcpy(&info, CMSG_DATA(c), sizeof info);
          datagram.to = addressText(info.ipi_addr);
        }
      }
      got.push_back(std::move(datagram));
    }
    return got;
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

// The first packet on the subnet's port goes to its broadcast address, the first on the port of
// everyone to the limited broadcast; both carry the payload and come from the sender, when one is
// named.
void expectWake(Receiver& subnet, Receiver& everyone, const std::string& subnetBroadcast,
                const std::string& payload, const std::string& from = {}) {
  const auto toSubnet = subnet.take(1, std::chrono::seconds(5));
  const auto toEveryone = everyone.take(1, std::chrono::seconds(5));
  ASSERT_EQ(toSubnet.size(), 1u);
  ASSERT_EQ(toEveryone.size(), 1u);
  EXPECT_EQ(toSubnet[0].to, subnetBroadcast);
  EXPECT_EQ(toEveryone[0].to, "255.255.255.255");
  EXPECT_EQ(toSubnet[0].payload, payload);
  EXPECT_EQ(toEveryone[0].payload, payload);
  if (!from.empty()) {
    EXPECT_EQ(toSubnet[0].from, from);
    EXPECT_EQ(toEveryone[0].from, from);
  }
}

class NetnsTest : public ::testing::Test {
 protected:
  // The namespaces' layout, as scripts/netns-pair takes it.
  [[nodiscard]] virtual const char* layout() const { return "--second"; }

  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "making network namespaces needs root";
    }
    static std::atomic<int> made{0};
    name_ = "dwt" + std::to_string(::getpid()) + "-" + std::to_string(made++);
    const ProgramRun up = runProgram({DW_NETNS_PAIR, "up", name_, layout()});
    if (up.code != 0) {
      runProgram({DW_NETNS_PAIR, "down", name_});
      GTEST_SKIP() << "no network namespaces here: " << up.output;
    }
    up_ = true;
  }

  void TearDown() override {
    for (const auto& [role, name] : pcs_) {
      (void)in(role, {DW_DWSIM_PROGRAM, "power", fleet(role), name, "off"});
    }
    if (up_) {
      const ProgramRun down = runProgram({DW_NETNS_PAIR, "down", name_});
      EXPECT_EQ(down.code, 0) << down.output;
    }
  }

  [[nodiscard]] std::string ns(const std::string& role) const { return name_ + "-" + role; }
  [[nodiscard]] std::string fleet(const std::string& role) const {
    return (folder_.path() / ("fleet-" + role)).string();
  }

  // A program in a namespace, outside any simulated PC.
  ProgramRun in(const std::string& role, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "ip", "netns", "exec", ns(role), "/usr/bin/env",
                               "-u", "DOZEWELL_MACHINE"});
    return runProgram(args);
  }

  ProgramRun dwctl(std::vector<std::string> args, std::vector<std::string> before = {}) {
    args.insert(args.begin(), {DW_DWCTL_PROGRAM, "--data", (folder_.path() / "data").string()});
    args.insert(args.begin(), before.begin(), before.end());
    return in("console", args);
  }

  // The MAC of a PC namespace's end of its veth pair, as the agent reports MACs ("2A-..").
  std::string vethMac(const std::string& role) {
    std::string mac = in(role, {"cat", "/sys/class/net/veth0/address"}).output.substr(0, 17);
    std::replace(mac.begin(), mac.end(), ':', '-');
    std::transform(mac.begin(), mac.end(), mac.begin(), ::toupper);
    return mac;
  }

  // A simulated PC with the agent running, in the PC namespace of the role, at its veth's MAC.
  void startPc(const std::string& role, const std::string& name, const std::string& address) {
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"create", fleet(role), name, "--ip", address, "--mac",
                                   vethMac(role)},
          {"install", fleet(role), name, DW_AGENT_PROGRAM},
          {"power", fleet(role), name, "on"}}) {
      std::vector<std::string> args{DW_DWSIM_PROGRAM};
      args.insert(args.end(), step.begin(), step.end());
      const ProgramRun ran = in(role, args);
      ASSERT_EQ(ran.code, 0) << step[0] << ": " << ran.output;
    }
    pcs_.emplace_back(role, name);
  }

  test::TempDir folder_;
  std::string name_;
  bool up_ = false;
  std::vector<std::pair<std::string, std::string>> pcs_;
};

TEST_F(NetnsTest, TheConsoleProbesAndChecksAPcOverTheWire) {
  ASSERT_NO_FATAL_FAILURE(startPc("pc", "PC01", "192.0.2.2"));
  const ProgramRun help = dwctl({"--help"});
  EXPECT_TRUE(has(help.output, "host: this Linux PC")) << help.output;

  const ProgramRun probe = dwctl({"probe", "pc01"});
  EXPECT_EQ(probe.code, 0) << probe.output;
  // The address from the hosts file, the MAC from the kernel's neighbour table.
  for (const std::string& line :
       {std::string("Responds:     yes"), std::string("IP address:   192.0.2.2"),
        "MAC address:  " + vethMac("pc"), std::string("Agent:        running, version 5.3.2.0")}) {
    EXPECT_TRUE(has(probe.output, line)) << line << "\n" << probe.output;
  }

  ASSERT_EQ(dwctl({"add", "pc01"}).code, 0);
  const ProgramRun check = dwctl({"check", "pc01"});
  EXPECT_EQ(check.code, 0) << check.output;
  EXPECT_TRUE(has(check.output, "Power Scheme in use:")) << check.output;
  EXPECT_TRUE(has(check.output, "pc01: Scheme applied")) << check.output;
}

TEST_F(NetnsTest, InstallingAndRemovingAreRefusedWithTheReason) {
  // PC01 runs the agent; at 198.51.100.2 nothing does, though the PC's kernel answers pings.
  ASSERT_NO_FATAL_FAILURE(startPc("pc", "PC01", "192.0.2.2"));
  for (const auto& [command, pc] : {std::pair{"remove", "pc01"}, std::pair{"install", "pc02"}}) {
    SCOPED_TRACE(command);
    const ProgramRun ran = dwctl({command, pc});
    EXPECT_EQ(ran.code, 1);
    EXPECT_TRUE(has(ran.output,
                    "cannot reach this PC's service manager from Linux; install the "
                    "agent with its MSI package"))
        << ran.output;
  }
  const ProgramRun local = dwctl({"install", "--local"});
  EXPECT_EQ(local.code, 1);
  EXPECT_TRUE(has(local.output, "This PC has no Dozewell agent")) << local.output;
}

TEST_F(NetnsTest, ARangeScanFindsThePcByItsHostsFileNameWhateverTheEchoes) {
  ASSERT_NO_FATAL_FAILURE(startPc("pc", "PC01", "192.0.2.2"));
  const std::vector<std::string> withoutRawSockets{"setpriv", "--inh-caps=-net_raw",
                                                   "--bounding-set=-net_raw"};
  const struct {
    const char* name;
    const char* pingGroups;
    bool rawSockets;
    bool notice;
  } cases[] = {
      {"unprivileged ICMP sockets", "0 2147483647", false, false},
      {"raw ICMP", "1 0", true, false},
      {"connects to the agents' port", "1 0", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(
        in("console", {"sysctl", "-q", std::string("net.ipv4.ping_group_range=") + c.pingGroups})
            .code,
        0);
    const ProgramRun scan = dwctl({"scan", "--range", "192.0.2.1-192.0.2.3"},
                                  c.rawSockets ? std::vector<std::string>{} : withoutRawSockets);
    EXPECT_EQ(scan.code, 0) << scan.output;
    EXPECT_TRUE(has(scan.output, "Checking: 192.0.2.3")) << scan.output;
    EXPECT_TRUE(has(scan.output, "Found: pc01 (192.0.2.2)")) << scan.output;
    EXPECT_EQ(has(scan.output, "Note: this PC may not send pings: net.ipv4.ping_group_range"),
              c.notice)
        << scan.output;
  }
}

TEST_F(NetnsTest, WakePacketsAreBroadcastsEqualToTheReferenceSenders) {
  ASSERT_NO_FATAL_FAILURE(startPc("pc", "PC01", "192.0.2.2"));
  Receiver subnet(ns("pc"), 7);
  Receiver everyone(ns("pc"), 32767);
  ASSERT_TRUE(subnet.bound() && everyone.bound());
  // The reference sender takes the MAC as the kernel writes it.
  std::string mac = vethMac("pc");
  std::replace(mac.begin(), mac.end(), '-', ':');

  const ProgramRun reference = in("console", {"wakeonlan", "-i", "192.0.2.255", "-p", "7", mac});
  ASSERT_EQ(reference.code, 0) << reference.output;
  const auto sent = subnet.take(1, std::chrono::seconds(5));
  ASSERT_EQ(sent.size(), 1u);
  const std::string& expected = sent[0].payload;
  ASSERT_EQ(expected.size(), 102u);

  // The MAC comes from the neighbour table.
  ASSERT_EQ(dwctl({"add", "pc01", "--ip", "192.0.2.2"}).code, 0);
  const ProgramRun wake = dwctl({"wake", "pc01"});
  EXPECT_EQ(wake.code, 0) << wake.output;
  expectWake(subnet, everyone, "192.0.2.255", expected);
}

TEST_F(NetnsTest, AConsoleWithTwoNetworksWakesOnBoth) {
  ASSERT_NO_FATAL_FAILURE(startPc("pc2", "PC02", "198.51.100.2"));
  Receiver firstNetwork(ns("pc"), 32767);
  Receiver secondNetwork(ns("pc2"), 32767);
  Receiver secondSubnet(ns("pc2"), 7);
  ASSERT_TRUE(firstNetwork.bound() && secondNetwork.bound() && secondSubnet.bound());

  ASSERT_EQ(dwctl({"add", "pc02", "--ip", "198.51.100.2"}).code, 0);
  const ProgramRun wake = dwctl({"wake", "pc02"});
  EXPECT_EQ(wake.code, 0) << wake.output;
  const auto onSecond = secondNetwork.take(1, std::chrono::seconds(5));
  const auto onFirst = firstNetwork.take(1, std::chrono::seconds(5));
  const auto subnet = secondSubnet.take(1, std::chrono::seconds(5));
  ASSERT_EQ(onSecond.size(), 1u);
  ASSERT_EQ(onFirst.size(), 1u);
  ASSERT_EQ(subnet.size(), 1u);
  EXPECT_EQ(subnet[0].to, "198.51.100.255");
  EXPECT_EQ(onFirst[0].payload, onSecond[0].payload);
}

TEST_F(NetnsTest, APcWhoseLinkIsDownIsNotResponding) {
  ASSERT_NO_FATAL_FAILURE(startPc("pc", "PC01", "192.0.2.2"));
  ASSERT_EQ(dwctl({"add", "pc01"}).code, 0);
  ASSERT_EQ(in("pc", {"ip", "link", "set", "veth0", "down"}).code, 0);
  const ProgramRun check = dwctl({"check", "pc01"});
  EXPECT_EQ(check.code, 1) << check.output;
  EXPECT_TRUE(has(check.output, "PC is not responding")) << check.output;
}

// The console on 192.0.2.0/24; behind a router, PC02 (198.51.100.2) and PC03 (.3) on one bridged
// 198.51.100.0/24, each with the agent.
class RoutedNetnsTest : public NetnsTest {
 protected:
  [[nodiscard]] const char* layout() const override { return "--routed"; }
};

// The magic packet for a MAC as the kernel writes it ("2a:..").
std::string magicPacketFor(const std::string& mac) {
  std::string packet(6, '\xFF');
  for (int copy = 0; copy < 16; ++copy) {
    for (std::size_t i = 0; i < 6; ++i) {
      packet += static_cast<char>(std::stoi(mac.substr(3 * i, 2), nullptr, 16));
    }
  }
  return packet;
}

TEST_F(RoutedNetnsTest, AWakeCrossesTheRouterOnlyThroughAnAgentOfThePcsSubnet) {
  ASSERT_NO_FATAL_FAILURE(startPc("pc", "PC02", "198.51.100.2"));
  ASSERT_NO_FATAL_FAILURE(startPc("pc2", "PC03", "198.51.100.3"));
  // What PC03's network card sees on the wire.
  Receiver subnet(ns("pc2"), 7);
  Receiver everyone(ns("pc2"), 32767);
  ASSERT_TRUE(subnet.bound() && everyone.bound());
  // The console learns PC03's MAC from its agent: no neighbour table reaches across the router.
  ASSERT_EQ(dwctl({"add", "pc03"}).code, 0);
  const ProgramRun check = dwctl({"check", "pc03"});
  ASSERT_EQ(check.code, 0) << check.output;
  std::string mac = vethMac("pc2");
  std::replace(mac.begin(), mac.end(), '-', ':');

  // The subnet's broadcast address sent from the console's network stops at the router.
  ASSERT_EQ(in("console", {"wakeonlan", "-i", "198.51.100.255", "-p", "7", mac}).code, 0);
  // The console's own broadcasts would not cross either, so without an agent of the subnet that
  // answered its last check the console sends nothing.
  const ProgramRun alone = dwctl({"wake", "pc03"});
  EXPECT_EQ(alone.code, 1) << alone.output;
  EXPECT_TRUE(has(alone.output, "No relay on 198.51.100.0/24 answered")) << alone.output;

  ASSERT_EQ(dwctl({"add", "pc02"}).code, 0);
  ASSERT_EQ(dwctl({"check", "pc02"}).code, 0);
  const ProgramRun relayed = dwctl({"wake", "pc03"});
  EXPECT_EQ(relayed.code, 0) << relayed.output;
  EXPECT_TRUE(has(relayed.output, "sent through the relay pc02")) << relayed.output;

  // The first packets on PC03's wire are the relay's: nothing the console sent itself came
  // before them.
  expectWake(subnet, everyone, "198.51.100.255", magicPacketFor(mac), "198.51.100.2");
}

}  // namespace
}  // namespace dw
