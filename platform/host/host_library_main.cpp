// File: platform/host/host_library_main.cpp
// libcorvanehost.so is made of the platform_host library whole; this unit only gives the
// shared library a source of its own.
namespace platform::host {
void HostLibraryLoaded() {}
}  // namespace platform::host
