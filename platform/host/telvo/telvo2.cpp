// File: platform/host/telvo/telvo2.cpp
#include "platform/host/telvo/telvo2.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/base/text.h"
#include "platform/winenv/curl_library.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_facts.h"

namespace {

namespace winenv = platform::winenv;

// This whole-transfer limit is passed to CURLOPT_TIMEOUT.
constexpr long kTimeoutSeconds = 120;

void Say(TelvoCallbackProc callback, const std::string& text) {
  // A null callback makes every progress message silent.
  if (callback != nullptr) callback(text.c_str());
}

std::string LastComponent(const std::string& path) {
  // The path is cut after its last backslash, slash or colon, so "C:req.xml" gives "req.xml".
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int32_t ToOutbox(const std::string& file, const std::string& outbox, TelvoCallbackProc callback) {
  if (uint32_t err = winenv::ForceFolders(outbox); err != 0) {
    Say(callback, "Cannot make the outbox " + outbox + ", error " + std::to_string(err));
    return kTelvoOutboxFailed;
  }
  // A copy into the outbox that was stopped (its program killed) left its temporary file: no
  // request, and nobody else's to remove.
  for (const std::string& left : winenv::RemoveStaleTempFiles(outbox))
    Say(callback, "Removed " + left + ", left by a copy that was stopped");
  const std::string name = LastComponent(file);
  std::string target = outbox + "\\" + name;
  // Never over another request: a taken name gets a number.
  for (int n = 2; winenv::PathExists(target) && n < 1000; ++n) target = outbox + "\\" + std::to_string(n) + "-" + name;
  // failIfExists also stops the copy from overwriting a file that appeared after the name check.
  if (uint32_t err = winenv::CopyFileTo(file, target, /*failIfExists=*/true); err != 0) {
    Say(callback, "Cannot copy the request to " + target + ", error " + std::to_string(err));
    return kTelvoOutboxFailed;
  }
  Say(callback, "Request placed in " + target);
  return kTelvoOk;
}

// UrlAllowed: https, or http to a loopback host, the host read as libcurl connects to it.
bool UrlAllowed(const std::string& url) {
  std::string scheme, host;
  return winenv::UrlSchemeAndHost(url, scheme, host) &&
         (scheme == "https" || (scheme == "http" && winenv::IsLoopbackHost(host)));
}

size_t KeepReply(char* data, size_t size, size_t count, void* user) {
  auto* reply = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  // At most 4096 bytes of the reply are kept. Returning the full byte count tells libcurl that all
  // data was handled, so a longer reply does not abort the transfer.
  if (reply->size() < 4096) reply->append(data, std::min(bytes, 4096 - reply->size()));
  return bytes;
}

int32_t Post(const std::string& body, const std::string& url, bool detailed, TelvoCallbackProc callback) {
  std::string unavailable;
  const winenv::CurlLibrary* lib = winenv::Curl(&unavailable);
  if (lib == nullptr) {
    Say(callback, "Sending failed: libcurl cannot be loaded: " + unavailable);
    return kTelvoTransferFailed;
  }
  if (!UrlAllowed(url)) {
    Say(callback, "Refused to send the report to " + url + ": only https, or http to this computer");
    return kTelvoRefusedUrl;
  }
  CURL* curl = lib->easy_init();
  if (curl == nullptr) return kTelvoTransferFailed;
  curl_slist* headers = lib->slist_append(nullptr, "Content-Type: text/xml");
  std::string reply;
  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed. A 3xx answer therefore falls into the non-2xx case below instead
  // of reaching another host.
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
  lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl does not copy POSTFIELDS, so body must stay alive until easy_perform returns. It does,
  // because it is the caller's string.
  lib->easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepReply);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  Say(callback, "Posting the report (" + std::to_string(body.size()) + " bytes)");
  const CURLcode result = lib->easy_perform(curl);
  long status = 0;
  // The response code is read before cleanup, and it stays 0 when no answer arrived.
  lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib->slist_free_all(headers);
  lib->easy_cleanup(curl);
  if (result != CURLE_OK) {
    Say(callback, std::string("Sending failed: ") + lib->easy_strerror(result));
    return kTelvoTransferFailed;
  }
  if (status < 200 || status > 299) {
    Say(callback, "The server answered " + std::to_string(status));
    return kTelvoServerRefused;
  }
  Say(callback, "The server accepted the report (" + std::to_string(status) + ")");
  if (detailed && !reply.empty()) Say(callback, "Reply: " + reply);
  return kTelvoOk;
}

}  // namespace

extern "C" int32_t TelvoXML(const char* fileName, int32_t flags, TelvoCallbackProc callback) {
  try {
    // A null fileName becomes empty and is reported as an unreadable request.
    const std::string file = fileName != nullptr ? fileName : "";
    Say(callback, "Reading request " + file + " (flags " + std::to_string(flags) + ")");
    std::string body;
    if (file.empty() || winenv::ReadWholeFile(file, body) != 0) {
      Say(callback, "Cannot read the request " + file);
      return kTelvoNoRequest;
    }
    const std::string outbox = platform::base::Trim(winenv::MachineSetting("Telvo", "Outbox"));
    const std::string url = platform::base::Trim(winenv::MachineSetting("Telvo", "Url"));
    // Outbox wins over Url. In that case the body was read only to prove the request is readable.
    if (!outbox.empty()) return ToOutbox(file, outbox, callback);
    if (!url.empty()) return Post(body, url, (flags & 1) != 0, callback);
    Say(callback, "No destination for the report (machine.ini [Telvo] Outbox or Url)");
    return kTelvoNoDestination;
  } catch (const std::exception& e) {
    Say(callback, std::string("Report not sent: ") + e.what());
    return kTelvoTransferFailed;
  }
}
