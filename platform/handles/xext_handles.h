// Owning handles for libXext's MIT-SHM: the System V segment an image shares with the X
// server, the image over it, and the server's attachment to it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/shm.h>

#include <cstdint>
#include <memory>

#include "platform/handles/handle.h"

namespace tornello {

// A private segment of at least size bytes mapped into the process; removed once the last
// process detaches. Check Address(): nullptr when it could not be made.
class ShmSegment {
 public:
  explicit ShmSegment(std::size_t size) {
    id_ = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id_ < 0) return;
    void* address = shmat(id_, nullptr, 0);
    // Marked for removal at once: it goes when both sides have detached, even after a crash.
    shmctl(id_, IPC_RMID, nullptr);
    // shmat gives (void*)-1 on failure.
    if (reinterpret_cast<std::intptr_t>(address) != -1) address_ = static_cast<char*>(address);
  }
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;
  ~ShmSegment() {
    if (address_ != nullptr) shmdt(address_);
  }

  int Id() const { return id_; }
  char* Address() const { return address_; }

 private:
  int id_ = -1;
  char* address_ = nullptr;
};

// An image made by XShmCreateImage: its pixels belong to the segment, not to the image.
inline void DestroyXShmImage(XImage* image) {
  image->data = nullptr;
  XDestroyImage(image);
}
using XShmImageHandle = Handle<XImage, DestroyXShmImage>;

// The server's attachment to a segment, detached with its owner. The connection and the
// segment info must outlive it.
class XShmAttachment {
 public:
  XShmAttachment(Display* display, XShmSegmentInfo& info)
      : display_(display), info_(XShmAttach(display, &info) ? &info : nullptr) {}
  XShmAttachment(const XShmAttachment&) = delete;
  XShmAttachment& operator=(const XShmAttachment&) = delete;
  ~XShmAttachment() {
    if (info_ != nullptr) XShmDetach(display_, info_);
  }

  explicit operator bool() const { return info_ != nullptr; }

 private:
  Display* display_;
  XShmSegmentInfo* info_;
};

}  // namespace tornello
