// File: testkit/loopback_server.cpp
#include "testkit/loopback_server.h"

#include <httplib.h>

#include <condition_variable>

namespace testkit {

struct LoopbackServer::Impl {
  httplib::Server server;
  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::vector<LoopbackRequest> log;
  size_t served = 0;
};

LoopbackServer::LoopbackServer(LoopbackLimits limits) : impl_(std::make_unique<Impl>()), limits_(limits) {
  // Two workers are plenty for a test's requests and keep the suite light on small machines.
  impl_->server.new_task_queue = [] { return new httplib::ThreadPool(2); };
  impl_->server.set_payload_max_length(limits_.maxBodyBytes);
  impl_->server.set_read_timeout(5, 0);
  impl_->server.set_write_timeout(5, 0);
  // Every request is logged; once the count is spent the server answers 503 and stops.
  impl_->server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (++impl_->served > limits_.maxRequests) {
      res.status = 503;
      impl_->stopping = true;
      impl_->stopped.notify_all();
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  impl_->server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    LoopbackRequest entry;
    entry.method = req.method;
    entry.path = req.path;
    entry.body = req.body;
    for (const auto& [name, value] : req.headers) entry.headers.emplace(name, value);
    entry.status = res.status;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->log.push_back(std::move(entry));
  });
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::AddFile(const std::string& path, std::string bytes, std::string contentType) {
  impl_->server.Get(path, [bytes = std::move(bytes), contentType = std::move(contentType)](
                              const httplib::Request&, httplib::Response& res) {
    res.set_content(bytes, contentType.c_str());
  });
}

void LoopbackServer::AcceptPost(const std::string& path, std::string reply) {
  impl_->server.Post(path, [reply = std::move(reply)](const httplib::Request&, httplib::Response& res) {
    res.set_content(reply, "text/plain");
  });
}

bool LoopbackServer::Start() {
  if (thread_.joinable()) return true;
  port_ = impl_->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() only reaches a server that is running: wait (briefly) until it is.
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The watchdog ends the server once its lifetime is over or its request count is spent.
  watchdog_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->stopped.wait_for(lock, limits_.lifetime, [this] { return impl_->stopping; });
    lock.unlock();
    impl_->server.stop();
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
  impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackRequest> LoopbackServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->log;
}

}  // namespace testkit
