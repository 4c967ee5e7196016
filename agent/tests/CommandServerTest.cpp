/*
 * Runs a CommandServer on loopback on a port the system picks, with its io_context on one
 * background thread. EchoHandlers answer a matched command with its table word and any other line
 * with an echo. Connects, disconnects and actions are recorded under a mutex, because they happen
 * on the server thread while the test reads them. Tests speak raw bytes through RawClient. settle
 * posts a marker to the loop so that notes are read only after earlier handlers have finished.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "CommandServer.h"
#include "RawClient.h"

namespace dw {
namespace {

// Handlers that answer a few words of their own, so that the server's plumbing is what is tested.
struct EchoHandlers : CommandHandler, ConnectionEvents {
  std::mutex mutex;
  std::vector<std::string> notes;
  int open = 0;

  void note(std::string text) {
    const std::lock_guard lock(mutex);
    notes.push_back(std::move(text));
  }
  std::vector<std::string> taken() {
    const std::lock_guard lock(mutex);
    return notes;
  }

  // BYE closes the connection and every other matched command answers its table word, so
  // "supports" gives "Supports".
  CommandReply handleCommand(const CommandRequest& request) override {
    CommandReply reply;
    if (request.command == Command::Bye) {
      reply.close();
    } else {
      reply.line(std::string(kCommandTable[static_cast<std::size_t>(request.command)].word));
    }
    return reply;
  }
  // ACT gives two lines with an action between them, BOOM makes the handler throw, and anything
  // else comes back with "!" added.
  CommandReply handleUnmatched(std::string_view line) override {
    CommandReply reply;
    if (line == "ACT") {
      reply.line("A").then([this] { note("action"); }).line("B");
    } else if (line == "BOOM") {
      throw std::runtime_error("handler failed");
    } else {
      reply.line(std::string(line) + "!");
    }
    return reply;
  }
  // The greeting returned here is the HELLO line that connect waits for before a test starts.
  std::string connected(const std::string& peer) override {
    const std::lock_guard lock(mutex);
    ++open;
    notes.push_back("connected " + peer);
    return "HELLO\r\n";
  }
  void disconnected(const std::string& error) override {
    const std::lock_guard lock(mutex);
    --open;
    notes.push_back("disconnected " + error);
  }
};

class CommandServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Port 0 lets the system choose the port, and server_.port() reports which one it took.
    ASSERT_TRUE(server_.listen(asio::ip::make_address("127.0.0.1"), 0, error)) << error;
    thread_ = std::thread([this] { io_.run(); });
  }
  void TearDown() override {
    // stop is posted so that it runs on the loop thread; join then waits for run to return.
    asio::post(io_, [this] { server_.stop(); });
    thread_.join();
  }

  // Waits until the server's loop has finished what it was doing (it runs one handler at a time).
  void settle() {
    std::promise<void> done;
    asio::post(io_, [&done] { done.set_value(); });
    done.get_future().wait();
  }

  std::unique_ptr<RawClient> connect() {
    auto client = std::make_unique<RawClient>();
    EXPECT_TRUE(client->connect("127.0.0.1", server_.port()));
    EXPECT_EQ(client->line(), "HELLO");
    return client;
  }

  EchoHandlers handlers_;
  asio::io_context io_;
  CommandServer server_{io_, handlers_, handlers_};
  std::thread thread_;
};

TEST_F(CommandServerTest, AnswersPipelinedCommandsInOrder) {
  const auto client = connect();
  // The empty line gets no reply, so five commands give five lines in the order they were sent.
  client->send("one\r\nACT\r\n\r\nsupports\r\ntwo\r\n");
  EXPECT_EQ(client->lines(5), (std::vector<std::string>{"one!", "A", "B", "Supports", "two!"}));
}

TEST_F(CommandServerTest, RunsActionsAfterTheirReplyAndClosesOnBye) {
  const auto client = connect();
  // The line after BYE is never answered, and the disconnect reports an empty error.
  client->send("ACT\r\nBYE\r\nlost\r\n");
  EXPECT_EQ(client->lines(2), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(client->closedByAgent());
  settle();
  EXPECT_EQ(handlers_.taken(),
            (std::vector<std::string>{"connected 127.0.0.1", "action", "disconnected "}));
}

TEST_F(CommandServerTest, AFailingConnectionLeavesTheOthersServed) {
  const auto bystander = connect();
  // An over-long line and a throwing handler each close only their own connection, with the error
  // text passed to disconnected.
  for (const std::string& bad :
       {std::string(kMaxProtocolLine + 1, 'x') + "\n", std::string("BOOM\r\n")}) {
    const auto client = connect();
    client->send(bad);
    EXPECT_TRUE(client->closedByAgent());
  }
  bystander->sendLine("still");
  EXPECT_EQ(bystander->line(), "still!");
  settle();
  const auto notes = handlers_.taken();
  EXPECT_NE(std::find(notes.begin(), notes.end(), "disconnected Max line length exceeded."),
            notes.end());
  EXPECT_NE(std::find(notes.begin(), notes.end(), "disconnected handler failed"), notes.end());
}

TEST_F(CommandServerTest, StopEndsEveryConnection) {
  const auto first = connect();
  const auto second = connect();
  asio::post(io_, [this] { server_.stop(); });
  EXPECT_TRUE(first->closedByAgent());
  EXPECT_TRUE(second->closedByAgent());
}

TEST(CommandServer, ReportsAPortInUse) {
  asio::io_context io;
  EchoHandlers handlers;
  CommandServer first(io, handlers, handlers);
  CommandServer second(io, handlers, handlers);
  std::string error;
  ASSERT_TRUE(first.listen(asio::ip::make_address("127.0.0.1"), 0, error));
  // The second server asks for the port the first one holds, so listen fails and fills in error.
  EXPECT_FALSE(second.listen(asio::ip::make_address("127.0.0.1"), first.port(), error));
  EXPECT_FALSE(error.empty());
  first.stop();
}

}  // namespace
}  // namespace dw
