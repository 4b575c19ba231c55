#include "platform/video/server_frames.h"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "platform/handles/x11_handles.h"
#include "platform/handles/xext_handles.h"
#include "platform/handles/xrender_handles.h"
#include "platform/video/frame_placement.h"
#include "platform/video/palette_rows.h"

namespace tornello {

namespace {

// Errors of a request are reported later, to a handler for the whole process: set-up steps
// that may fail run under this one and are waited for.
bool trappedError = false;

int TrapError(Display*, XErrorEvent*) {
  trappedError = true;
  return 0;
}

template <typename F>
bool WithoutErrors(Display* display, F&& steps) {
  XSync(display, False);
  trappedError = false;
  const auto previous = XSetErrorHandler(TrapError);
  steps();
  XSync(display, False);
  XSetErrorHandler(previous);
  return !trappedError;
}

// The shift of a colour channel of eight bits; nullopt for any other mask.
std::optional<int> ChannelShift(unsigned long mask) {
  if (mask == 0) return std::nullopt;
  const int shift = std::countr_zero(mask);
  if ((mask >> shift) != 0xff) return std::nullopt;
  return shift;
}

// The parts of area outside every one of cuts, as rectangles.
std::vector<SurfaceRect> Without(const SurfaceRect& area, const std::vector<SurfaceRect>& cuts) {
  std::vector<SurfaceRect> pieces = {area};
  for (const SurfaceRect& cut : cuts) {
    std::vector<SurfaceRect> next;
    for (const SurfaceRect& p : pieces) {
      const SurfaceRect i = p.Intersection(cut);
      if (i.Empty()) {
        next.push_back(p);
        continue;
      }
      // Above, below, then left and right of the cut.
      const SurfaceRect parts[4] = {{p.left, p.top, p.right, i.top},
                                    {p.left, i.bottom, p.right, p.bottom},
                                    {p.left, i.top, i.left, i.bottom},
                                    {i.right, i.top, p.right, i.bottom}};
      for (const SurfaceRect& part : parts) {
        if (!part.Empty()) next.push_back(part);
      }
    }
    pieces = std::move(next);
  }
  return pieces;
}

// Frame pixels converted through the staging image onto a drawable, at (left, top) there.
struct Put {
  SurfaceRect area;
  Drawable target;
  int left;
  int top;
};

}  // namespace

// The staging image, shared with the server.
struct Staging {
  XShmSegmentInfo info{};
  std::optional<ShmSegment> segment;
  XShmImageHandle image;
  std::optional<XShmAttachment> attachment;
};

struct ServerFrames::Connection {
  // What a tick at rest reads, side by side, first.
  int frameWidth = 0;
  int frameHeight = 0;
  // Set once the server refused pixmaps or an image: the window surface serves from then on.
  bool broken = false;
  std::array<bool, 2> holds{};
  // Of the window's size now.
  int scale = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  FramePlacement place{};
  XDisplay display;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  int completion = 0;
  std::array<int, 3> shifts{};  // red, green, blue
  XGc gc;
  // Where the server scales: the pixmaps' picture format and the window as a picture (none
  // otherwise).
  XRenderPictFormat* format = nullptr;
  XPicture windowPicture;
  // The pixmaps' and the image's own scale: the window's, or 1 where the server scales them
  // up on the way to the window, so that each frame pixel crosses and is converted once.
  int stored = 0;
  std::array<XPixmap, 2> pixmaps;
  std::array<XPicture, 2> pictures;
  // Where each pixmap lacks what its surface holds, the surface having been drawn again there.
  std::array<std::vector<SurfaceRect>, 2> missing;
  std::unique_ptr<Staging> staging;
  // Whether the server may still read the staging image.
  bool pending = false;
  std::optional<MappedPalette> mapped;
  ColorTable mappedFrom{};

  Display* X() const { return display.get(); }

  // Pixmaps and image for the frame scaled by k; false if the server refused them.
  bool MakeFrames(int k) {
    WaitForImage();
    pictures = {};
    pixmaps = {};
    staging.reset();
    holds = {};
    for (auto& m : missing) m.clear();
    const int kept = k > 1 && windowPicture ? 1 : k;
    const auto width = static_cast<unsigned>(frameWidth * kept);
    const auto height = static_cast<unsigned>(frameHeight * kept);
    auto made = std::make_unique<Staging>();
    made->image.reset(XShmCreateImage(X(), visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                      &made->info, width, height));
    constexpr int kNativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (!made->image || made->image->bits_per_pixel != 32 ||
        made->image->byte_order != kNativeOrder) {
      return false;
    }
    made->segment.emplace(static_cast<std::size_t>(made->image->bytes_per_line) * height);
    if (made->segment->Address() == nullptr) return false;
    made->info.shmid = made->segment->Id();
    made->info.shmaddr = made->image->data = made->segment->Address();
    made->info.readOnly = True;
    const bool accepted = WithoutErrors(X(), [&] {
      made->attachment.emplace(X(), made->info);
      for (std::size_t i = 0; i < pixmaps.size(); ++i) {
        pixmaps[i] =
            XPixmap(X(), XCreatePixmap(X(), window, width, height, static_cast<unsigned>(depth)));
        if (kept != k) pictures[i] = ScaledPicture(pixmaps[i].Get(), k);
      }
    });
    if (!accepted || !*made->attachment) {
      // What was made goes while errors are still trapped: a refused attachment cannot be
      // detached without one.
      WithoutErrors(X(), [&] {
        pictures = {};
        pixmaps = {};
        made.reset();
      });
      return false;
    }
    staging = std::move(made);
    scale = k;
    stored = kept;
    return true;
  }

  // Where the server can scale (RENDER, with a format of the window's channels for both the
  // window and the pixmaps), it does: frames scaled up then cross and are converted once.
  void UseRender() {
    int events = 0;
    int errors = 0;
    if (XRenderQueryExtension(X(), &events, &errors) != True) return;
    XRenderPictFormat* windowFormat = XRenderFindVisualFormat(X(), visual);
    if (windowFormat == nullptr || windowFormat->type != PictTypeDirect) return;
    const XRenderDirectFormat& channels = windowFormat->direct;
    if (channels.redMask != 0xff || channels.greenMask != 0xff || channels.blueMask != 0xff ||
        channels.red != shifts[0] || channels.green != shifts[1] || channels.blue != shifts[2]) {
      return;
    }
    XRenderPictFormat wanted{};
    wanted.type = PictTypeDirect;
    wanted.depth = depth;
    wanted.direct = channels;
    wanted.direct.alphaMask = 0;
    constexpr unsigned long kFields = PictFormatType | PictFormatDepth | PictFormatRed |
                                      PictFormatRedMask | PictFormatGreen | PictFormatGreenMask |
                                      PictFormatBlue | PictFormatBlueMask | PictFormatAlphaMask;
    format = XRenderFindFormat(X(), kFields, &wanted, 0);
    if (format == nullptr) return;
    if (!WithoutErrors(X(), [&] {
          windowPicture =
              XPicture(X(), XRenderCreatePicture(X(), window, windowFormat, 0, nullptr));
        })) {
      // A refused picture is let go while errors are still trapped.
      WithoutErrors(X(), [&] { windowPicture = {}; });
    }
  }

  // A picture of pixmap that the window reads k times larger, each pixel repeated k times
  // across and down (the nearest pixel of the pixmap, with no blending).
  XPicture ScaledPicture(Pixmap pixmap, int k) const {
    XPicture picture(X(), XRenderCreatePicture(X(), pixmap, format, 0, nullptr));
    const XFixed one = XDoubleToFixed(1.0);
    const XFixed part = XDoubleToFixed(1.0 / k);
    XTransform transform = {{{part, 0, 0}, {0, part, 0}, {0, 0, one}}};
    XRenderSetPictureTransform(X(), picture.Get(), &transform);
    XRenderSetPictureFilter(X(), picture.Get(), FilterNearest, nullptr, 0);
    return picture;
  }

  // Brings area of the frame from pixmap slot onto the window, where the window shows it.
  void Show(std::size_t slot, const SurfaceRect& area) {
    const int k = scale;
    const int x = area.left * k;
    const int y = area.top * k;
    const auto width = static_cast<unsigned>((area.right - area.left) * k);
    const auto height = static_cast<unsigned>((area.bottom - area.top) * k);
    if (stored == k) {
      XCopyArea(X(), pixmaps[slot].Get(), window, gc.Get(), x, y, width, height, place.left + x,
                place.top + y);
    } else {
      XRenderComposite(X(), PictOpSrc, pictures[slot].Get(), None, windowPicture.Get(), x, y, 0, 0,
                       place.left + x, place.top + y, width, height);
    }
  }

  // Converts the areas into the staging image, where each frame pixel has its own place, and
  // has the server take them from there.
  void Put(const IndexedSurface& surface, const std::vector<tornello::Put>& puts) {
    XImage& image = *staging->image;
    const int k = stored;
    for (std::size_t i = 0; i < puts.size(); ++i) {
      const SurfaceRect area = puts[i].area.Intersection(surface.Bounds());
      if (area.Empty()) continue;
      const int width = area.right - area.left;
      for (int y = area.top; y < area.bottom; ++y) {
        PaintRow(surface.Row(y) + area.left, width, *mapped, k,
                 reinterpret_cast<std::uint8_t*>(image.data) +
                     static_cast<std::ptrdiff_t>(y * k) * image.bytes_per_line +
                     static_cast<std::ptrdiff_t>(area.left * k) * 4,
                 image.bytes_per_line);
      }
      // The server's word comes after the last piece: it reads the pieces in order.
      const bool last = i + 1 == puts.size();
      XShmPutImage(X(), puts[i].target, gc.Get(), &image, area.left * k, area.top * k,
                   puts[i].left + area.left * k, puts[i].top + area.top * k,
                   static_cast<unsigned>(width * k),
                   static_cast<unsigned>((area.bottom - area.top) * k), last ? True : False);
      pending = pending || last;
    }
  }

  void WaitForImage() {
    while (pending) {
      XEvent event;
      XNextEvent(X(), &event);
      if (event.type == completion) pending = false;
    }
  }

  MappedPalette Map(const ColorTable& palette) const {
    MappedPalette result{};
    for (int i = 0; i < 256; ++i) {
      const RgbQuad& c = palette[i];
      result[i] = static_cast<std::uint32_t>(c.red) << shifts[0] |
                  static_cast<std::uint32_t>(c.green) << shifts[1] |
                  static_cast<std::uint32_t>(c.blue) << shifts[2];
    }
    return result;
  }
};

ServerFrames::ServerFrames(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

ServerFrames::~ServerFrames() = default;

std::unique_ptr<ServerFrames> ServerFrames::Open(SDL_Window& window, int frameWidth,
                                                 int frameHeight) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  // A connection of its own: SDL's event pump drops events it does not know, such as the
  // server's word that it finished with an image, and those arriving on SDL's connection would
  // wake the event loop a second time every tick. Only this object draws through it, on the
  // thread that presents.
  auto x = std::make_unique<Connection>();
  x->display.reset(XOpenDisplay(DisplayString(info.info.x11.display)));
  if (!x->display || XShmQueryExtension(x->X()) != True) return nullptr;
  x->frameWidth = frameWidth;
  x->frameHeight = frameHeight;
  x->window = info.info.x11.window;
  x->completion = XShmGetEventBase(x->X()) + ShmCompletion;
  XWindowAttributes attributes{};
  Status found = 0;
  if (!WithoutErrors(x->X(),
                     [&] { found = XGetWindowAttributes(x->X(), x->window, &attributes); }) ||
      found == 0 || attributes.visual == nullptr || attributes.depth != 24) {
    return nullptr;
  }
  const auto red = ChannelShift(attributes.visual->red_mask);
  const auto green = ChannelShift(attributes.visual->green_mask);
  const auto blue = ChannelShift(attributes.visual->blue_mask);
  // SDL prefers a direct-colour visual, whose colour map it fills with straight ramps: pixels
  // then mean what they mean in true colour, as in SDL's own window surface.
  const int kind = attributes.visual->c_class;
  if ((kind != TrueColor && kind != DirectColor) || !red || !green || !blue) return nullptr;
  x->visual = attributes.visual;
  x->depth = attributes.depth;
  x->shifts = {*red, *green, *blue};
  XGCValues values{};
  values.graphics_exposures = False;
  x->gc = XGc(x->X(), XCreateGC(x->X(), x->window, GCGraphicsExposures, &values));
  x->UseRender();
  // The first image tells whether the server shares memory with this process at all.
  if (!x->gc || !x->MakeFrames(1)) return nullptr;
  return std::unique_ptr<ServerFrames>(new ServerFrames(std::move(x)));
}

bool ServerFrames::Fits(int windowWidth, int windowHeight) const {
  return !x_->broken && windowWidth >= x_->frameWidth && windowHeight >= x_->frameHeight;
}

bool ServerFrames::Prepare(int windowWidth, int windowHeight, const ColorTable* palette) {
  const FramePlacement place =
      FramePlacement::Fit(windowWidth, windowHeight, x_->frameWidth, x_->frameHeight);
  const int k = place.width / x_->frameWidth;
  bool same = windowWidth == x_->windowWidth && windowHeight == x_->windowHeight;
  x_->place = place;
  x_->windowWidth = windowWidth;
  x_->windowHeight = windowHeight;
  if (k != x_->scale && !x_->MakeFrames(k)) x_->broken = true;
  if (palette != nullptr && (*palette != x_->mappedFrom || !x_->mapped)) {
    const MappedPalette mapped = x_->Map(*palette);
    if (mapped != x_->mapped) Forget();
    same = same && mapped == x_->mapped;
    x_->mapped = mapped;
    x_->mappedFrom = *palette;
  }
  return same && !x_->broken;
}

void ServerFrames::Forget() {
  x_->holds = {};
  for (auto& m : x_->missing) m.clear();
}

bool ServerFrames::Holds(int slot) const { return x_->holds[static_cast<std::size_t>(slot)]; }

void ServerFrames::Send(int slot, const IndexedSurface& surface,
                        const std::vector<SurfaceRect>& uploaded,
                        const std::vector<SurfaceRect>& drawn,
                        const std::vector<SurfaceRect>& shown, bool border) {
  // A frame like the last one costs the server nothing.
  if (uploaded.empty() && drawn.empty() && shown.empty() && !border) return;
  if (x_->broken || !x_->staging || !x_->mapped) return;
  Display* display = x_->X();
  const auto s = static_cast<std::size_t>(slot);
  const Pixmap pixmap = x_->pixmaps[s].Get();
  const FramePlacement& place = x_->place;
  const int k = x_->scale;
  std::vector<SurfaceRect>& missing = x_->missing[s];
  const bool scaledByServer = x_->stored != k;
  x_->WaitForImage();
  // What the surface holds goes into the pixmap; what was drawn again straight onto the
  // window, and into the pixmap only once a frame leaves it alone, so that what changes every
  // frame (the turning label) crosses to the server once, as it did without pixmaps.
  std::vector<Put> puts;
  for (const SurfaceRect& area : uploaded) {
    puts.push_back({area, pixmap, 0, 0});
    if (area == surface.Bounds()) {
      missing.clear();
      x_->holds[s] = true;
    }
  }
  // Outside what was drawn now, the surface still holds what it held when last sent.
  for (const SurfaceRect& area : missing) {
    for (const SurfaceRect& piece : Without(area, drawn)) puts.push_back({piece, pixmap, 0, 0});
  }
  // Scaled by the server, each frame pixel crosses once anyway: all of it into the pixmap.
  if (scaledByServer) {
    for (const SurfaceRect& area : drawn) puts.push_back({area, pixmap, 0, 0});
  } else {
    missing = drawn;
  }
  std::vector<SurfaceRect> copied;
  for (const SurfaceRect& area : shown) {
    for (const SurfaceRect& m : missing) {
      const SurfaceRect direct = area.Intersection(m);
      if (!direct.Empty()) puts.push_back({direct, x_->window, place.left, place.top});
    }
    for (const SurfaceRect& piece : Without(area, missing)) copied.push_back(piece);
  }
  x_->Put(surface, puts);
  if (border) {
    const auto band = [](int left, int top, int right, int bottom) {
      return XRectangle{static_cast<short>(left), static_cast<short>(top),
                        static_cast<unsigned short>(std::max(0, right - left)),
                        static_cast<unsigned short>(std::max(0, bottom - top))};
    };
    const int right = place.left + place.width;
    const int bottom = place.top + place.height;
    const int w = x_->windowWidth;
    const int h = x_->windowHeight;
    XRectangle bands[4] = {band(0, 0, w, place.top), band(0, bottom, w, h),
                           band(0, place.top, place.left, bottom),
                           band(right, place.top, w, bottom)};
    XSetForeground(display, x_->gc.Get(), 0);
    XFillRectangles(display, x_->window, x_->gc.Get(), bands, 4);
  }
  for (const SurfaceRect& area : copied) x_->Show(s, area);
  XFlush(display);
}

}  // namespace tornello
