// File: setup/sources/ftp_files.h
// TFTPFiles: the download of an Internet installation ("-internet", "-internet2"): the script
// and every distribution file fetched from the maker's download server instead of disks, and a
// newer setup program fetched for the re-start. Built on libcurl.
//
//   TFTPFiles files(run.options, run.kind);            // "TFTPFiles.Create"
//   files.SetProxy(run.options.proxy); files.SetProxyPort(run.options.proxyPort);
//   files.GetFile("NORLMAIN.EX_", DownloadFolder(run.paths), date, true);   // asks for norlmain.ex_
//   files.GetDownloadMB();                             // "1.500"
//
// Addresses are "https://" + the base path of the run's InstallVersion + the file name
// (percent-encoded), with the server's certificate and host name checked against the system's
// certificates, or the file machine.ini [Download] CAFile names (a host path). The six base
// paths are compiled in (stored shifted by ShiftText, naming a neutral placeholder host) and
// machine.ini [Download] Release, Daily, Patch, Beta1, Beta2, Beta3 override them. A base path
// written with "http://" is used only when its host, read as libcurl connects to it, is a
// loopback address (127.0.0.0/8, localhost, [::1]); any other is refused with a fatal error
// before any connection, as is the placeholder host itself (a ".invalid" name: the download
// server must be set).
//
// A fetch fails (EDownloadError, its partial file deleted) on a connection failure, any answer
// but 200 (an error page is never saved; a redirect is never followed), an answer whose status
// line does not parse (HttpStatusOf; whatever libcurl makes of it), a body cut short, an
// empty body, a body shorter or longer than the size the caller expects (a longer one stopped
// as soon as it passes it, as a packed file past its header's bound), a file that cannot be written
// or closed, or a transfer slower than 1 KiB/s for machine.ini [Download] StallSeconds
// (default 60).
// Who may call it: the installer's main thread; TFTPFiles with the run's options and kind,
// which must outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "setup/core/run_state.h"
#include "setup/ui/progress_form.h"

namespace setup {

// EDownloadError: a fetch that failed.
class EDownloadError : public platform::base::Exception {
public:
  using Exception::Exception;
};

inline constexpr int kShiftOffset = 3;
inline constexpr int kShiftDown = 0;  // stored text -> readable text
inline constexpr int kShiftUp = 1;    // readable text -> stored text
// ShiftText: every character of the text shifted by kShiftOffset, down or up (modulo 256).
std::string ShiftText(std::string_view text, int direction);

inline constexpr int kInstallVersionCount = 6;  // 0 release, 1 daily, 2 patch, 3-5 beta 1-3
// BasePath: the base path of an InstallVersion (0 .. 5): machine.ini [Download] overrides the
// compiled-in default. "" outside the range.
std::string BasePath(int installVersion);
// DownloadAddress: the address of a file under a base path: "https://" + base + the name
// percent-encoded (a base path given with its scheme keeps it). Raises EDownloadError for an
// address libcurl cannot parse, a scheme but https or http, and plain http to a host that is
// not a loopback address.
std::string DownloadAddress(std::string_view basePath, std::string_view serverName);

// HttpStatusOf: the status code an HTTP status line says ("HTTP/1.1 200 OK\r\n" gives 200):
// "HTTP/1.0", "HTTP/1.1", "HTTP/2" or "HTTP/3", one blank, three digits, then the end of the
// line or a blank and a reason phrase without control characters but tab; -1 for a line that
// does not parse ("HTTP/1.x 302", "HTTP/1.1 200OK").
int HttpStatusOf(std::string_view line);

struct CurlHandle;

class TFTPFiles {
public:
  // Create: "TFTPFiles.Create"; with options.ftp the fatal check "FTP Not Supported" and no
  // client. The addresses are those of kind.version.
  TFTPFiles(const RunOptions& options, const RunKind& kind);
  // Destroy: "TFTPFiles.Destroy".
  ~TFTPFiles();
  TFTPFiles(const TFTPFiles&) = delete;
  TFTPFiles& operator=(const TFTPFiles&) = delete;

  std::string GetProxy() const { return proxy_; }
  void SetProxy(std::string_view proxy);
  int GetProxyPort() const { return proxyPort_; }
  void SetProxyPort(int port);

  // Ping: true over HTTP (a missing file shows as a failed fetch); with options.ftp the listing
  // would be needed: the fatal check "FTP not supported", false.
  bool Ping(std::string_view fileName);
  // GetFile: fetches one file into destination + "\" + name (name one plain file name).
  // SnapLower: the name is asked for in lower case ("setup.lst" is always "SETUP.LST").
  // date 0 leaves the file's time alone. expectedSize: the file's size when the caller knows it
  // (a shorter body fails; 0 allows an empty one), -1 when not; the transfer stops and fails as
  // soon as the body passes it. packed: the file is SZDD-compressed and expectedSize (when
  // given) is the length its header must announce: a body without the signature or announcing
  // another length fails at its header, and one passing the most that length can take
  // (SzddMaxPackedLength) fails there. Raises EDownloadError (or the file-time error) after
  // logging "Exception during get: "<message>"".
  void GetFile(std::string_view name, std::string_view destination, platform::base::TDateTime date, bool snapLower,
               int64_t expectedSize = -1, bool packed = false);
  // GetCount: -1 (no listing over HTTP).
  int GetCount() const;
  int Count() const { return GetCount(); }
  bool Loaded() const { return FLoaded; }
  // GetDownloadMB: FBytes / 1024 / 1024 as "%.3f".
  std::string GetDownloadMB() const;
  std::string DownloadMB() const { return GetDownloadMB(); }
  // DeleteLoaded: deletes the run's download folder (paths.download, then cleared) with every
  // file in it (the files this run fetched and, after an internet re-start, those of the
  // instance that started this one).
  void DeleteLoaded(RunPaths& paths);
  // Disconnect: closes the connection kept open between fetches.
  void Disconnect();

  std::vector<std::string> L;       // the server listing (FTP only; never filled over HTTP)
  std::vector<std::string> Gotten;  // full paths of every fetched file
  bool FLoaded = false;
  int64_t FBytes = 0;               // bytes received by all fetches of this object

private:
  void Connect();
  void Fetch(const std::string& address, const std::string& target, int64_t expectedSize, bool packed);

  const RunOptions& options_;
  const RunKind& kind_;
  CurlHandle* FHTTP = nullptr;
  std::string proxy_;
  int proxyPort_ = 0;
};

// DownloadFolder: the run's private download folder (paths.download), made on first use; ""
// when it cannot be made.
std::string DownloadFolder(RunPaths& paths);
// RunFTPFiles: the run's download client, kept by the run's owner in downloads: made with the
// options' proxy and port on first use.
TFTPFiles& RunFTPFiles(std::unique_ptr<TFTPFiles>& downloads, const RunOptions& options, const RunKind& kind);

// DownloadSetupScript: the script loader's download: "SETUP.LST" fetched with the run's client
// into the download folder; its Windows path, or "" (a failed fetch is the fatal error "Unable
// to download setup.lst: ...").
std::string DownloadSetupScript(std::unique_ptr<TFTPFiles>& downloads, const RunOptions& options, RunPaths& paths,
                                const RunKind& kind);
// SkipDownload: the download step fetches nothing for this entry: it is "setup.exe" and this
// run's download folder, or the running program (fetched before the run restarted itself), is
// a setup.exe with the entry's Size (a copy of another size is fetched).
bool SkipDownload(const RunPaths& paths, const RunKit& kit, size_t index);
// DownloadDistributionFiles: the copy engine's download step: every entry to install fetched
// into the download folder, each tried up to 11 times (the client re-made between attempts);
// false when one failed for good or the run is ending. Each is shown in progress. why, when
// given, receives what made a failed one fail ("<name>: <the last attempt's error>").
bool DownloadDistributionFiles(std::unique_ptr<TFTPFiles>& downloads, const RunOptions& options, RunPaths& paths,
                               const RunKit& kit, const RunKind& kind, TfrmProgress& progress,
                               std::string* why = nullptr);

}  // namespace setup
