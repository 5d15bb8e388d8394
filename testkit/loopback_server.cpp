// File: testkit/loopback_server.cpp
#include "testkit/loopback_server.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT  // the HTTPS mode
#endif
#include <httplib.h>

#include <algorithm>
#include <condition_variable>

namespace testkit {

namespace {

struct ServedFile {
  std::string bytes;
  std::string contentType;
};

struct FaultState {
  LoopbackFault fault;
  int seen = 0;  // requests of the path so far
};

// PathOf: the path of a request target, also of a whole address asked of a proxy.
std::string PathOf(const std::string& target) {
  std::string path = target.substr(0, target.find('?'));
  if (const size_t scheme = path.find("://"); scheme != std::string::npos) {
    const size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  return httplib::detail::decode_url(path, false);
}

}  // namespace

struct LoopbackServer::Impl {
  std::unique_ptr<httplib::Server> server;
  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  // The log, each entry with its arrival number: a worker logs a request once it has answered,
  // so a later request on the other worker can be logged first.
  std::vector<std::pair<size_t, LoopbackRequest>> log;
  std::map<const httplib::Request*, size_t> arriving;  // requests being answered, by arrival
  size_t served = 0;
  size_t arrivals = 0;
  std::map<std::string, ServedFile> files;
  std::map<std::string, FaultState> faults;

  // Pause: waits up to d, less when the server stops meanwhile; false once it stops.
  bool Pause(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mutex);
    return !stopped.wait_for(lock, d, [this] { return stopping; });
  }
};

LoopbackServer::LoopbackServer(LoopbackLimits limits, LoopbackTls tls)
    : impl_(std::make_unique<Impl>()), limits_(limits), tls_(!tls.certFile.empty()) {
  if (tls_) {
    impl_->server = std::make_unique<httplib::SSLServer>(tls.certFile.c_str(), tls.keyFile.c_str());
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *impl_->server;
  // Two workers are plenty for a test's requests and keep the suite light on small machines.
  server.new_task_queue = [] { return new httplib::ThreadPool(2); };
  server.set_payload_max_length(limits_.maxBodyBytes);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  // One request per connection: a client that keeps its connection never holds up Stop.
  server.set_keep_alive_max_count(1);
  // Every request is logged; once the count is spent the server answers 503 and stops.
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->arriving[&req] = impl_->arrivals++;
    if (++impl_->served > limits_.maxRequests) {
      res.status = 503;
      impl_->stopping = true;
      impl_->stopped.notify_all();
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    LoopbackRequest entry;
    entry.method = req.method;
    entry.path = req.path;
    entry.body = req.body;
    entry.line = req.method + " " + req.target + " " + req.version;
    for (const auto& [name, value] : req.headers) entry.headers.emplace(name, value);
    entry.status = res.status;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    size_t arrival = impl_->arrivals;  // refused before routing: it arrives now
    if (auto at = impl_->arriving.find(&req); at != impl_->arriving.end()) {
      arrival = at->second;
      impl_->arriving.erase(at);
    } else {
      ++impl_->arrivals;
    }
    impl_->log.emplace_back(arrival, std::move(entry));
  });
  // Every GET: the file of its path (a proxy's whole address by its path), through its fault.
  server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string path = PathOf(req.target);
    std::shared_ptr<const std::string> bytes;
    std::string contentType;
    LoopbackFault fault;
    bool failNow = false;
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      const auto file = impl_->files.find(path);
      if (file == impl_->files.end()) {
        res.status = 404;
        return;
      }
      bytes = std::make_shared<const std::string>(file->second.bytes);
      contentType = file->second.contentType;
      if (auto f = impl_->faults.find(path); f != impl_->faults.end()) {
        fault = f->second.fault;
        failNow = ++f->second.seen <= fault.failFirst;
      }
    }
    if (fault.status != 0 || failNow) {
      res.status = fault.status != 0 ? fault.status : 500;
      res.set_content("<!DOCTYPE html><html><body>error " + std::to_string(res.status) + "</body></html>", "text/html");
      return;
    }
    const size_t send = std::min(fault.truncateAt, bytes->size());
    if (fault.noLength) {
      res.set_content_provider(contentType.c_str(), [bytes, send](size_t offset, httplib::DataSink& sink) {
        if (offset < send && !sink.write(bytes->data() + offset, send - offset)) return false;
        sink.done();  // the connection closes: that ends the body
        return true;
      });
      return;
    }
    if (fault.truncateAt == std::string::npos && fault.stall.count() == 0) {
      res.set_content(*bytes, contentType.c_str());
      return;
    }
    const std::chrono::milliseconds stall = fault.stall;
    res.set_content_provider(
        bytes->size(), contentType.c_str(),
        [this, bytes, send, stall](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset >= send) return false;  // cut short: the connection closes
          // The first bytes go at once; a stall holds back the rest.
          const size_t first = stall.count() > 0 && offset == 0 ? std::min<size_t>(send, 16) : send - offset;
          if (!sink.write(bytes->data() + offset, first)) return false;
          if (stall.count() > 0 && offset == 0 && !impl_->Pause(stall)) return false;
          return true;
        });
  });
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::AddFile(const std::string& path, std::string bytes, std::string contentType) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->files[path] = ServedFile{std::move(bytes), std::move(contentType)};
}

void LoopbackServer::AcceptPost(const std::string& path, std::string reply) {
  impl_->server->Post(path, [reply = std::move(reply)](const httplib::Request&, httplib::Response& res) {
    res.set_content(reply, "text/plain");
  });
}

void LoopbackServer::SetFault(const std::string& path, LoopbackFault fault) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->faults[path] = FaultState{fault, 0};
}

bool LoopbackServer::Start() {
  if (thread_.joinable()) return true;
  if (!impl_->server->is_valid()) return false;  // a certificate or key that did not load
  port_ = impl_->server->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  thread_ = std::thread([this] { impl_->server->listen_after_bind(); });
  // stop() only reaches a server that is running: wait (briefly) until it is.
  for (int i = 0; i < 5000 && !impl_->server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The watchdog ends the server once its lifetime is over or its request count is spent.
  watchdog_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->stopped.wait_for(lock, limits_.lifetime, [this] { return impl_->stopping; });
    lock.unlock();
    impl_->server->stop();
  });
  return true;
}

void LoopbackServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopped.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  impl_->server->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackRequest> LoopbackServer::Requests() const {
  std::vector<std::pair<size_t, LoopbackRequest>> log;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    log = impl_->log;
  }
  std::sort(log.begin(), log.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LoopbackRequest> requests;
  requests.reserve(log.size());
  for (auto& [arrival, request] : log) requests.push_back(std::move(request));
  return requests;
}

}  // namespace testkit
