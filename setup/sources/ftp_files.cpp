// File: setup/sources/ftp_files.cpp
#include "setup/sources/ftp_files.h"

#include <cmath>
#include <cstdio>

#include "common/file_utilities.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/winenv/curl_library.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/process.h"
#include "platform/winenv/win_error.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/private_folder.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"
#include "setup/sources/szdd.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/windows.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::AnsiLowerCase;
using platform::base::TDateTime;

namespace {

// The compiled-in base paths, stored shifted up by ShiftText: a placeholder host that never
// resolves (".invalid"), release, daily, patch, beta1, beta2, beta3.
constexpr const char* kStoredBasePaths[kInstallVersionCount] = {
    "grzqordg1fruydqh1lqydolg2uhohdvh2", "grzqordg1fruydqh1lqydolg2gdlo|2", "grzqordg1fruydqh1lqydolg2sdwfk2",
    "grzqordg1fruydqh1lqydolg2ehwd42",   "grzqordg1fruydqh1lqydolg2ehwd52", "grzqordg1fruydqh1lqydolg2ehwd62",
};
constexpr const char* kBasePathKeys[kInstallVersionCount] = {"Release", "Daily", "Patch", "Beta1", "Beta2", "Beta3"};

constexpr long kConnectTimeoutRespawnMs = 600000;   // 10 minutes
constexpr long kConnectTimeoutMs = 7200000;         // 2 hours
constexpr long kStallBytesPerSecond = 1024;
constexpr long kDefaultStallSeconds = 60;
constexpr int kDownloadAttempts = 11;
constexpr int kProgressMax = 65000;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// NoHttpClient: why no download can be made when libcurl cannot be loaded.
std::string NoHttpClient(const std::string& why) { return "No HTTP client (libcurl cannot be loaded: " + why + ")"; }

std::string PercentEncode(std::string_view name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

long StallSeconds() {
  const std::string text = winenv::MachineSetting("Download", "StallSeconds");
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && value > 0 ? value : kDefaultStallSeconds;
}

}  // namespace

// CurlHandle: the HTTP client of one TFTPFiles, and what the callbacks of the fetch under way
// need.
struct CurlHandle {
  const winenv::CurlLibrary* lib = nullptr;  // null when libcurl cannot be loaded; `unavailable` says why
  std::string unavailable;
  CURL* curl = nullptr;
  winenv::WinFile* out = nullptr;
  uint32_t writeError = 0;
  int64_t received = 0;
  bool workBegun = false;
  bool statusNext = true;  // the next header line is an answer's status line
  int status = -1;         // the status of the last status line (HttpStatusOf)
  bool superLog = false;   // every informational line of libcurl is logged
  // The bound of the fetch under way: a stored file's exact size, or (packed) the most an SZDD
  // file can take for the length its header announces; -1 none. The header is gathered first.
  int64_t bound = -1;
  int64_t expanded = -1;   // packed: the length the header must announce (-1 any)
  bool packed = false;
  std::string head;        // packed: the first bytes, until the header is whole
  std::string refused;     // why the body was refused while it came
};

namespace {

// RefuseBody: the fetch stops here (libcurl ends it with CURLE_WRITE_ERROR) for the reason given.
size_t RefuseBody(CurlHandle* h, std::string why) {
  h->refused = std::move(why);
  return 0;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* h = static_cast<CurlHandle*>(user);
  const size_t bytes = size * count;
  // Only a 200 answer's body is the file: any other is not kept, however long it is.
  if (h->status != 200) return RefuseBody(h, "The server's answer is not the file");
  if (!h->workBegun) {
    h->workBegun = true;
    curl_off_t expected = -1;
    h->lib->easy_getinfo(h->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    WriteLog("WorkBegin - Reading " + std::to_string(expected < 0 ? 0 : expected));
    if (h->bound >= 0 && expected > h->bound)
      return RefuseBody(h, "The server announced " + std::to_string(expected) + " bytes, more than the " +
                               std::to_string(h->bound) + " expected");
  }
  // A packed file's header says how much it can hold: a body without one is no packed file,
  // and one announcing another length is not this entry's.
  if (h->packed && h->head.size() < kSzddHeaderSize) {
    h->head.append(data, std::min(bytes, kSzddHeaderSize - h->head.size()));
    if (h->head.size() == kSzddHeaderSize) {
      if (!IsSzdd(h->head)) return RefuseBody(h, "The server sent a file that is not compressed (no SZDD signature)");
      const int64_t announced = SzddExpandedLength(h->head);
      if (h->expanded >= 0 && announced != h->expanded)
        return RefuseBody(h, "The server sent a file that expands to " + std::to_string(announced) +
                                 " bytes, the script says " + std::to_string(h->expanded));
      h->bound = static_cast<int64_t>(SzddMaxPackedLength(static_cast<uint64_t>(announced)));
    }
  }
  if (h->bound >= 0 && h->received + static_cast<int64_t>(bytes) > h->bound)
    return RefuseBody(h, "The server sent more than the " + std::to_string(h->bound) + " bytes expected");
  if (const uint32_t err = h->out->Write(data, bytes); err != 0) {
    h->writeError = err;
    return 0;  // libcurl ends the transfer with CURLE_WRITE_ERROR
  }
  h->received += static_cast<int64_t>(bytes);
  return bytes;
}

// ReadHeader: each header line of the answer; keeps the status that the last status line says.
// A status line starts the answer and follows the blank line that ends an interim (1xx) one.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  auto* h = static_cast<CurlHandle*>(user);
  const std::string_view line(data, size * count);
  if (h->statusNext) {
    h->status = HttpStatusOf(line);
    h->statusNext = false;
  } else if (line == "\r\n" || line == "\n") {
    h->statusNext = h->status >= 100 && h->status < 200;
  }
  return size * count;
}

// Debug: libcurl's informational lines as the status events of the fetch.
int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type != CURLINFO_TEXT) return 0;
  std::string text(data, size);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const char* state = nullptr;
  if (text.starts_with("Trying ")) state = "Connecting";
  else if (text.starts_with("Connected to ")) state = "Connected";
  else if (text.starts_with("Closing connection")) state = "Disconnected";
  else if (text.starts_with("Re-using existing connection")) state = "Connected";
  if (state == nullptr && !static_cast<const CurlHandle*>(user)->superLog) return 0;
  char line[600];
  std::snprintf(line, sizeof line, "Status - %s %s", state != nullptr ? state : "StatusText", text.c_str());
  WriteLog(line);
  return 0;
}

}  // namespace

int HttpStatusOf(std::string_view line) {
  if (line.ends_with("\r\n")) line.remove_suffix(2);
  else if (line.ends_with('\n')) line.remove_suffix(1);
  size_t at = 0;
  for (const std::string_view version : {"HTTP/1.0 ", "HTTP/1.1 ", "HTTP/2 ", "HTTP/3 "}) {
    if (line.starts_with(version)) at = version.size();
  }
  if (at == 0 || line.size() < at + 3) return -1;
  int status = 0;
  for (size_t i = at; i < at + 3; ++i) {
    if (line[i] < '0' || line[i] > '9') return -1;
    status = status * 10 + (line[i] - '0');
  }
  const std::string_view reason = line.substr(at + 3);
  if (!reason.empty() && reason.front() != ' ') return -1;
  for (char c : reason) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return -1;
    if (c == 0x7F) return -1;
  }
  return status;
}

std::string ShiftText(std::string_view text, int direction) {
  std::string out(text);
  for (char& c : out) {
    const int shift = direction == kShiftUp ? kShiftOffset : -kShiftOffset;
    c = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(c) + shift));
  }
  return out;
}

std::string BasePath(int installVersion) {
  if (installVersion < 0 || installVersion >= kInstallVersionCount) return {};
  const std::string configured = winenv::MachineSetting("Download", kBasePathKeys[installVersion]);
  return !configured.empty() ? configured : ShiftText(kStoredBasePaths[installVersion], kShiftDown);
}

std::string DownloadAddress(std::string_view basePath, std::string_view serverName) {
  std::string base(basePath);
  if (base.find("://") == std::string::npos) base = "https://" + base;
  const std::string address = base + PercentEncode(serverName);
  std::string scheme, host;
  if (!winenv::UrlSchemeAndHost(address, scheme, host)) {
    std::string why;
    if (winenv::Curl(&why) == nullptr) throw EDownloadError(NoHttpClient(why));
    throw EDownloadError("Not a download address: " + base);
  }
  // The compiled-in placeholder names no real server: never ask the network for it.
  if (host.size() >= 8 && platform::base::SameText(std::string_view(host).substr(host.size() - 8), ".invalid")) {
    throw EDownloadError("No download server is set for " + base + " (machine.ini [Download])");
  }
  if (scheme == "http") {
    if (!winenv::IsLoopbackHost(host)) throw EDownloadError("Plain http download refused: " + base);
  } else if (scheme != "https") {
    throw EDownloadError("Download address refused (https only): " + base);
  }
  return address;
}

TFTPFiles::TFTPFiles(const RunOptions& options, const RunKind& kind) : options_(options), kind_(kind) {
  WriteLog("TFTPFiles.Create");
  if (options_.ftp) {
    CheckOrFatal(false, "FTP Not Supported");
    return;
  }
  if (options_.superLog) {
    const std::string base = BasePath(static_cast<int>(kind_.version));
    std::string scheme, host;
    (void)winenv::UrlSchemeAndHost(base.find("://") == std::string::npos ? "https://" + base : base, scheme, host);
    WriteLog("Using HTTP: " + host);
  }
  FHTTP = new CurlHandle;
  FHTTP->superLog = options_.superLog;
  FHTTP->lib = winenv::Curl(&FHTTP->unavailable);
  Connect();
}

void TFTPFiles::Connect() {
  const winenv::CurlLibrary* lib = FHTTP->lib;
  if (lib == nullptr) return;
  FHTTP->curl = lib->easy_init();
  if (FHTTP->curl == nullptr) return;
  CURL* c = FHTTP->curl;
  lib->easy_setopt(c, CURLOPT_COOKIEFILE, nullptr);
  lib->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   options_.internetRespawn ? kConnectTimeoutRespawnMs : kConnectTimeoutMs);
  lib->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  lib->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, StallSeconds());
  lib->easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  lib->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  lib->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  lib->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  if (const std::string ca = winenv::MachineSetting("Download", "CAFile"); !ca.empty()) {
    lib->easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
  }
  lib->easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  lib->easy_setopt(c, CURLOPT_WRITEDATA, FHTTP);
  lib->easy_setopt(c, CURLOPT_HEADERFUNCTION, ReadHeader);
  lib->easy_setopt(c, CURLOPT_HEADERDATA, FHTTP);
  lib->easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);  // a proxy's tunnel answer is not the file's
  lib->easy_setopt(c, CURLOPT_DEBUGFUNCTION, Debug);
  lib->easy_setopt(c, CURLOPT_DEBUGDATA, FHTTP);
  lib->easy_setopt(c, CURLOPT_VERBOSE, 1L);
  lib->easy_setopt(c, CURLOPT_PROXY, proxy_.c_str());  // "" : no proxy, whatever the environment says
  if (proxyPort_ != 0) lib->easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(proxyPort_));
}

TFTPFiles::~TFTPFiles() {
  if (HasRunLog()) WriteLog("TFTPFiles.Destroy");
  if (FHTTP != nullptr) {
    if (FHTTP->curl != nullptr) FHTTP->lib->easy_cleanup(FHTTP->curl);
    delete FHTTP;
  }
}

void TFTPFiles::SetProxy(std::string_view proxy) {
  proxy_ = proxy;
  if (FHTTP != nullptr && FHTTP->curl != nullptr) FHTTP->lib->easy_setopt(FHTTP->curl, CURLOPT_PROXY, proxy_.c_str());
}

void TFTPFiles::SetProxyPort(int port) {
  proxyPort_ = port;
  if (FHTTP != nullptr && FHTTP->curl != nullptr) {
    FHTTP->lib->easy_setopt(FHTTP->curl, CURLOPT_PROXYPORT, static_cast<long>(port));
  }
}

bool TFTPFiles::Ping(std::string_view) {
  if (!options_.ftp) return true;
  CheckOrFatal(false, "FTP not supported");
  return false;
}

int TFTPFiles::GetCount() const { return options_.ftp ? static_cast<int>(L.size()) : -1; }

std::string TFTPFiles::GetDownloadMB() const {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(FBytes) / 1024.0 / 1024.0);
  return text;
}

void TFTPFiles::Disconnect() {
  // A new handle: the old one's kept-alive connection is closed with it.
  if (FHTTP == nullptr || FHTTP->curl == nullptr) return;
  FHTTP->lib->easy_cleanup(FHTTP->curl);
  FHTTP->curl = nullptr;
  Connect();
}

void TFTPFiles::DeleteLoaded(RunPaths& paths) {
  WriteLog("TFTPFiles.DeleteLoaded");
  if (paths.download.empty()) return;
  // Everything goes, also a setup.exe this instance runs from (fetched by the instance that
  // started it, whose folder this one took over).
  if (const uint32_t err = RemovePrivateRunFolder(paths.download); err != 0) {
    WriteLog("Unable to remove " + paths.download + ": " + winenv::Win32ErrorText(err));
  }
  paths.download.clear();
  Gotten.clear();
}

void TFTPFiles::Fetch(const std::string& address, const std::string& target, int64_t expectedSize, bool packed) {
  if (FHTTP == nullptr || FHTTP->curl == nullptr) {
    if (FHTTP != nullptr && FHTTP->lib == nullptr) throw EDownloadError(NoHttpClient(FHTTP->unavailable));
    throw EDownloadError("No HTTP client");
  }
  const winenv::CurlLibrary* lib = FHTTP->lib;
  winenv::WinFile out;
  if (const uint32_t err = out.Open(target, winenv::kGenericWrite, 0, winenv::Disposition::kCreateNew); err != 0) {
    throw EDownloadError("Unable to create " + target + ": " + winenv::Win32ErrorText(err));
  }
  FHTTP->out = &out;
  FHTTP->writeError = 0;
  FHTTP->received = 0;
  FHTTP->workBegun = false;
  FHTTP->statusNext = true;
  FHTTP->status = -1;
  FHTTP->packed = packed;
  FHTTP->expanded = packed ? expectedSize : -1;
  FHTTP->bound = packed ? -1 : expectedSize;
  FHTTP->head.clear();
  FHTTP->refused.clear();
  char error[CURL_ERROR_SIZE] = {};
  lib->easy_setopt(FHTTP->curl, CURLOPT_URL, address.c_str());
  lib->easy_setopt(FHTTP->curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = lib->easy_perform(FHTTP->curl);
  lib->easy_setopt(FHTTP->curl, CURLOPT_ERRORBUFFER, nullptr);
  long status = 0;
  lib->easy_getinfo(FHTTP->curl, CURLINFO_RESPONSE_CODE, &status);
  long version = CURL_HTTP_VERSION_NONE;
  lib->easy_getinfo(FHTTP->curl, CURLINFO_HTTP_VERSION, &version);
  FHTTP->out = nullptr;
  const uint32_t closed = out.Close();
  FBytes += FHTTP->received;
  // Only a whole 200 answer is the file: an error status, a redirect (never followed), a body
  // shorter than the script says or an empty one leave nothing behind. The status is the one
  // its status line says: libcurl takes some lines that do not parse as 200, so an answer
  // whose line does not parse, or that libcurl read as another status or no HTTP version, is
  // not the file.
  std::string why;
  if (rc != CURLE_OK && FHTTP->refused.empty()) {
    why = error[0] != '\0' ? error : lib->easy_strerror(rc);
    if (FHTTP->writeError != 0) why = "Unable to write " + target + ": " + winenv::Win32ErrorText(FHTTP->writeError);
  } else if (FHTTP->status < 0 || FHTTP->status != status || version == CURL_HTTP_VERSION_NONE) {
    why = "The server's answer has no status line that parses";
  } else if (status != 200) {
    why = "The server answered " + std::to_string(status) + (status >= 300 && status < 400 ? " (redirect refused)" : "");
  } else if (!FHTTP->refused.empty()) {
    why = FHTTP->refused;
  } else if (FHTTP->received == 0 && expectedSize != 0) {
    why = "The server sent an empty file";
  } else if (packed && FHTTP->head.size() < kSzddHeaderSize) {
    why = "The server sent a file that is not compressed (no SZDD signature)";
  } else if (!packed && expectedSize > 0 && FHTTP->received < expectedSize) {
    why = "The server sent " + std::to_string(FHTTP->received) + " of " + std::to_string(expectedSize) + " bytes";
  } else if (closed != 0) {
    why = "Unable to write " + target + ": " + winenv::Win32ErrorText(closed);
  }
  if (!why.empty()) {
    (void)winenv::DeleteFileAt(target);
    throw EDownloadError(why);
  }
  if (!FHTTP->workBegun) WriteLog("WorkBegin - Reading 0");
  WriteLog("WorkEnd - Reading");
}

void TFTPFiles::GetFile(std::string_view name, std::string_view destination, TDateTime date, bool snapLower,
                        int64_t expectedSize, bool packed) {
  WriteLog("Downloading " + Quoted(name) + " to " + std::string(destination));
  const std::string serverName = platform::base::SameText(name, "setup.lst") ? std::string("SETUP.LST")
                                 : snapLower                                  ? AnsiLowerCase(name)
                                                                              : std::string(name);
  const std::string target = platform::base::ExcludeTrailingBackslash(destination) + "\\" + std::string(name);
  try {
    if (!IsPlainFileName(name)) throw EDownloadError("Not a plain file name: " + Quoted(name));
    if (winenv::PathExists(target)) {
      (void)winenv::SetAttributes(target, winenv::kFileAttributeNormal);
      if (winenv::DeleteFileAt(target) != 0) WriteLog("Error: Can't delete destination file " + std::string(name));
    }
    if (options_.ftp) {
      CheckOrFatal(false, "FTP Not Supported");
      return;
    }
    if (const int version = static_cast<int>(kind_.version); version < 0 || version >= kInstallVersionCount) {
      CheckOrFatal(false, "Bad InstallVersion");
      throw EDownloadError("Bad InstallVersion");
    }
    std::string address;
    try {
      address = DownloadAddress(BasePath(static_cast<int>(kind_.version)), serverName);
    } catch (const EDownloadError& e) {
      ShowFatalError(e.Message());  // a refused base path, before any connection
      throw;
    }
    Fetch(address, target, expectedSize, packed);
    if (date != 0) common::SetFileDateTime(target, date);
    Gotten.push_back(target);
  } catch (const platform::base::Exception& e) {
    WriteLog("Exception during get: " + Quoted(e.Message()));
    throw;
  }
}

std::string DownloadFolder(RunPaths& paths) {
  if (paths.download.empty()) paths.download = MakePrivateRunFolder(paths, "dl");
  return paths.download;
}

namespace {

void MakeDownloads(std::unique_ptr<TFTPFiles>& downloads, const RunOptions& options, const RunKind& kind) {
  downloads = std::make_unique<TFTPFiles>(options, kind);
  downloads->SetProxy(options.proxy);
  downloads->SetProxyPort(options.proxyPort);
}

}  // namespace

TFTPFiles& RunFTPFiles(std::unique_ptr<TFTPFiles>& downloads, const RunOptions& options, const RunKind& kind) {
  if (!downloads) MakeDownloads(downloads, options, kind);
  return *downloads;
}

bool SkipDownload(const RunPaths& paths, const RunKit& kit, size_t index) {
  const InstallFile& f = kit.script.files.at(index);
  if (f.CompressedName != "setup.exe") return false;
  // The download folder's copy, or the running program itself when it is a setup.exe that a
  // re-start fetched into the previous instance's folder.
  const std::string& folder = paths.download.empty() ? paths.temp : paths.download;
  const std::string running = winenv::RunningProgramPath();
  for (const std::string& held : {platform::base::ExcludeTrailingBackslash(folder) + "\\setup.exe", running}) {
    int64_t size = -1;
    const bool named = platform::base::SameText(held.substr(held.find_last_of('\\') + 1), "setup.exe");
    if (named && winenv::GetFileSize64(held, size) == 0 && size == f.Size) return true;
  }
  return false;
}

std::string DownloadSetupScript(std::unique_ptr<TFTPFiles>& downloads, const RunOptions& options, RunPaths& paths,
                                const RunKind& kind) {
  TFTPFiles& files = RunFTPFiles(downloads, options, kind);
  if (IsTerminating()) return {};
  if (!files.Ping("setup.lst")) {
    WriteLog("Ping setup.lst failed");
    return {};
  }
  const std::string folder = DownloadFolder(paths);
  try {
    if (folder.empty()) throw EDownloadError("No download folder");
    files.GetFile("SETUP.LST", folder, 0, false);
  } catch (const platform::base::Exception& e) {
    if (!IsTerminating()) {
      ShowFatalError("Unable to download setup.lst: Setup cannot continue. Retry the update later, or contact "
                     "technical support for more information.",
                     "Unable to download setup.lst: " + e.Message() + ". Setup cannot continue.");
    }
    return {};
  }
  return folder + "\\setup.lst";
}

bool DownloadDistributionFiles(std::unique_ptr<TFTPFiles>& downloads, const RunOptions& options, RunPaths& paths,
                               const RunKit& kit, const RunKind& kind, TfrmProgress& progress, std::string* why) {
  const std::string folder = DownloadFolder(paths);
  if (folder.empty()) {
    if (why != nullptr) *why = "the download folder cannot be made";
    return false;
  }
  int64_t total = 0;
  for (const InstallFile& f : kit.script.files) {
    if (f.fInstallThis) total += f.Size;
  }
  int64_t done = 0;
  for (size_t i = 0; i < kit.script.files.size(); ++i) {
    const InstallFile& f = kit.script.files[i];
    if (!f.fInstallThis) continue;
    const std::string lower = AnsiLowerCase(f.CompressedName);
    progress.lblProgFileName->SetCaption(lower);
    if (!SkipDownload(paths, kit, i)) {
      if (RunFTPFiles(downloads, options, kind).Ping(f.CompressedName)) {
        for (int failed = 0;;) {
          try {
            // The script's Size bounds the transfer: a stored file's own length, a packed
            // one's expanded length, which its header must announce.
            RunFTPFiles(downloads, options, kind)
                .GetFile(f.CompressedName, folder, f.Date, !f.fDontCompress, f.Size, !f.fDontCompress);
            break;
          } catch (const platform::base::Exception& e) {
            WriteLog(e.Message());
            if (IsTerminating() || ++failed >= kDownloadAttempts) {
              if (why != nullptr) *why = lower + ": " + e.Message();
              return false;
            }
            progress.lblProgFileName->SetCaption(lower + " * " + std::to_string(failed));
            WriteLog("Another tedious round of retrying the good 'ole FTP...");
            WriteLog("Don't think I don't get tired of this, 'cause son, I DO");
            const int64_t bytes = downloads->FBytes;  // the run's total goes on across clients
            downloads.reset();
            platform::base::GetClock().Sleep(1000);
            MakeDownloads(downloads, options, kind);
            downloads->FBytes = bytes;
            platform::base::GetClock().Sleep(500);
          }
        }
      } else {
        WriteLog("FTPFiles.Ping(" + f.CompressedName + ") returns False");
      }
    }
    done += f.Size;
    if (total > 0) {
      progress.ProgressBar->SetPosition(
          static_cast<int>(std::llround(static_cast<double>(done) * kProgressMax / static_cast<double>(total))));
    }
  }
  WriteLog("Downloads finished, total transfer " + RunFTPFiles(downloads, options, kind).GetDownloadMB() + " MB");
  return true;
}

}  // namespace setup
