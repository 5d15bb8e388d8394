// HTTP answer of the download server: the input is the whole answer a loopback server sends to
// one fetch (TFTPFiles::GetFile). A fetch that succeeds had an answer whose status line (after
// any interim 1xx answers) says 200 in a form HTTP allows ("HTTP/1.1 200 OK"), and left its
// file; one that fails left none.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "fuzz/fuzz_machine.h"
#include "fuzz/fuzz_target.h"
#include "platform/winenv/files.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/sources/ftp_files.h"

namespace {

// RawServer: answers every connection on a loopback port with the current answer's bytes as
// they are, then closes it. One for the process, on a thread of its own.
class RawServer {
public:
  RawServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    fuzz::Check(listen_ >= 0 && ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(listen_, 8) == 0 &&
                    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
                "a loopback port can be opened");
    port_ = ntohs(address.sin_port);
    std::thread([this] { Serve(); }).detach();
  }
  int Port() const { return port_; }
  void SetAnswer(std::string_view answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
  }

private:
  void Serve() {
    for (;;) {
      const int client = ::accept(listen_, nullptr, nullptr);
      if (client < 0) continue;
      timeval wait{2, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      std::string request;
      std::array<char, 4096> buffer{};
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        request.append(buffer.data(), static_cast<size_t>(n));
      }
      std::string answer;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        answer = answer_;
      }
      for (size_t sent = 0; sent < answer.size();) {
        const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(client, SHUT_WR);
      while (::recv(client, buffer.data(), buffer.size(), 0) > 0) {
      }
      ::close(client);
    }
  }

  int listen_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;
};

// SaysOk: the answer begins, after any interim 1xx answers, with a 200 status line.
bool SaysOk(std::string_view answer) {
  for (;;) {
    size_t at = 0;
    for (const std::string_view version : {"HTTP/1.0 ", "HTTP/1.1 ", "HTTP/2 ", "HTTP/3 "}) {
      if (answer.starts_with(version)) at = version.size();
    }
    if (at == 0) return false;
    const std::string_view code = answer.substr(at, 4);
    if (!code.starts_with('1')) return code == "200" || code == "200 " || code == "200\r" || code == "200\n";
    // An interim answer: the real one follows the blank line (LF or CR LF) that ends it.
    const size_t lf = answer.find("\n\n");
    const size_t crlf = answer.find("\n\r\n");
    if (crlf == std::string_view::npos && lf == std::string_view::npos) return false;
    answer = answer.substr(lf < crlf ? lf + 2 : crlf + 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RawServer* server = [] {
    fuzz::UseFuzzMachine();
    auto* s = new RawServer;
    fuzz::AddMachineSettings("[Download]\r\nStallSeconds=1\r\nRelease=http://127.0.0.1:" +
                             std::to_string(s->Port()) + "/kit/\r\n");
    return s;
  }();
  const std::string_view answer = fuzz::AsText(data, size);
  server->SetAnswer(answer);
  setup::RunState& run = fuzz::FuzzRun();
  setup::TheRunLog().log.memo.clear();
  (void)platform::winenv::DeleteFileAt("C:\\Orl\\install.log");
  run.kind.version = setup::InstallVersion::release;
  bool fetched = false;
  try {
    setup::TFTPFiles files(run.options, run.kind);
    files.GetFile("a.dat", "C:\\Orl\\programs", 0, false);
    fetched = true;
  } catch (const setup::EDownloadError&) {
  }
  fuzz::Check(!fetched || SaysOk(answer), "only an answer whose status line says 200 is the file");
  fuzz::Check(fetched == platform::winenv::FileExists("C:\\Orl\\programs\\a.dat"), "a failed fetch leaves no file");
  (void)platform::winenv::DeleteFileAt("C:\\Orl\\programs\\a.dat");
  return 0;
}
