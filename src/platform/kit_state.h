// The kit's inner state, shared by its source files (kit_*.cpp) and by nothing else: handle
// tables with generation counters, the back buffer, the drawing state and the input state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/kit.h"

namespace platform::kit_internal {

// Leaves new elements uninitialised on resize, so a picture that a decoder fills whole is not
// cleared first; assign(n, value) still fills.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind { using other = UninitialisedAllocator<U>; };
  template <typename U>
  void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
};
using PixelBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// Handles: (generation << 16) | slot, generation 1-32767, so a handle is positive and a freed
// slot's next occupant gets another value.
template <typename T>
class HandleTable {
 public:
  int Add(std::unique_ptr<T> object) {
    size_t slot = entries_.size();
    if (!free_slots_.empty()) {
      slot = free_slots_.back();
      free_slots_.pop_back();
    }
    if (slot >= 0x10000) return -1;
    if (slot == entries_.size()) entries_.push_back({});
    Entry& e = entries_[slot];
    e.generation = e.generation % 0x7FFF + 1;
    e.object = std::move(object);
    return (e.generation << 16) | static_cast<int>(slot);
  }
  T* Get(int handle) const {
    if (handle < 0) return nullptr;
    size_t slot = static_cast<size_t>(handle & 0xFFFF);
    int generation = handle >> 16;
    if (slot >= entries_.size()) return nullptr;
    const Entry& e = entries_[slot];
    return (e.object && e.generation == generation) ? e.object.get() : nullptr;
  }
  bool Free(int handle) {
    if (!Get(handle)) return false;
    entries_[static_cast<size_t>(handle & 0xFFFF)].object.reset();
    free_slots_.push_back(static_cast<size_t>(handle & 0xFFFF));
    return true;
  }
  void FreeAll() {
    free_slots_.clear();
    for (size_t slot = entries_.size(); slot-- > 0;) {
      entries_[slot].object.reset();
      free_slots_.push_back(slot);  // the lowest slot is taken first
    }
  }
  size_t LiveCount() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.object ? 1 : 0;
    return n;
  }
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Entry& e : entries_)
      if (e.object) visit(*e.object);
  }

 private:
  struct Entry {
    int generation = 0;
    std::unique_ptr<T> object;
  };
  std::vector<Entry> entries_;
  std::vector<size_t> free_slots_;
};

enum class SoftFormat { kArgb, kXrgb, kPaletted };

// Pixel bytes held together by a soft image and the graphs and copies made from it, until one
// of them writes: the writer then takes its own copy first (OwnSoftPixels, GraphPixelsChanging).
using SharedPixelBytes = std::shared_ptr<PixelBytes>;

struct SoftImage {
  SoftFormat format = SoftFormat::kArgb;
  int width = 0;
  int height = 0;
  SharedPixelBytes pixels;  // pitch width × 4, or width for paletted; never null
  uint32_t palette[256] = {};   // 0xAARRGGBB, paletted only
  int Pitch() const { return format == SoftFormat::kPaletted ? width : width * 4; }
};

struct MoviePlayback;  // movie_player.cpp

// The columns [first, end) of one graph row outside which every pixel is clear (alpha 0);
// first == end for a clear row.
struct ColumnSpan {
  int first = 0;
  int end = 0;
};

// A graph: pixels 0xAARRGGBB, pitch width; a blend mask keeps one level per pixel in `mask`.
// A number no graph had before: graphs are told apart by it across frames, even when a freed
// graph's handle is given again.
uint64_t NextGraphVersion();

struct Graph {
  // Changes whenever the pixels change (see GraphPixelsChanging).
  uint64_t version = NextGraphVersion();
  int width = 0;
  int height = 0;
  // Its own pixels, empty while it shares the bytes of the soft image it was made from (whose
  // B, G, R, A bytes are then its 0xAARRGGBB values). Read them through Pixels(); a writer
  // calls GraphPixelsChanging first, which gives a sharing graph its own copy.
  std::vector<uint32_t> pixels;
  std::shared_ptr<const PixelBytes> shared;
  size_t shared_first = 0;  // the shared bytes' pixel that is the graph's first (a row's start)
  const uint32_t* Pixels() const {
    return shared ? reinterpret_cast<const uint32_t*>(shared->data()) + shared_first : pixels.data();
  }
  // Per row, the span of pixels that are not clear: draws that weigh pixels by their alpha
  // blend only these. Whatever sets or writes the pixels calls FindRowSpans afterwards.
  std::vector<ColumnSpan> spans;
  std::vector<uint8_t> mask;  // only for blend-mask graphs
  bool is_mask = false;
  std::shared_ptr<MoviePlayback> movie;  // a movie graph's playback (freed with the graph)
};

// Finds the graph's row spans from its pixels (kit_draw.cpp).
void FindRowSpans(Graph& graph);
// Hands out a new graph: its row spans found, its handle returned (kit_draw.cpp).
int AddGraph(std::unique_ptr<Graph> graph);
// Whatever writes the pixels of a graph already handed out calls this first: a frame being
// recorded that draws the graph is drawn up to here, a graph sharing its soft image's bytes
// takes its own copy, and the graph gets a new version. False, with the graph as it was, when
// memory cannot hold the copy.
[[nodiscard]] bool GraphPixelsChanging(Graph& graph);
// A soft image's writers call this first: bytes it shares become its own copy. False, with the
// image as it was, when memory cannot hold the copy.
[[nodiscard]] bool OwnSoftPixels(SoftImage& image);
// Tests: the bytes of the distinct pixel buffers that soft images and graphs hold.
size_t PixelBufferBytes();

// Called before the back buffer is written other than by the draws (a text drawn straight
// into it): a frame being recorded is drawn first, and the next frame is drawn whole.
void WriteBackBufferDirectly();

// A text field drawn straight into the back buffer at (x, y): a framed box wide enough for
// `max_bytes` and, in the field's own font size, the typed text, the input method's
// composition in its colour and the caret (kit_text.cpp).
void DrawTextField(int x, int y, int max_bytes, const AnsiString& text, const AnsiString& composing);

// One draw into the back buffer as recorded, with the blend state it was made under.
enum class DrawKind : uint8_t { kClear, kRect, kStretched, kMasked, kRectangle };
struct DrawOp {
  DrawKind kind = DrawKind::kClear;
  int args[6] = {};  // the call's positions and sizes, in its order
  int trans = 0;     // also the rectangle's fill
  uint32_t color = 0;
  int graph = -1;
  uint64_t version = 0;
  int mask = -1;
  uint64_t mask_version = 0;
  int blend_mode = 0;
  int blend_param = 0;
  int filter_mode = 0;
  bool operator==(const DrawOp&) const = default;
};

// The draws of the frame being composed, kept until its end, and those of the frame the back
// buffer holds: a frame equal to it is not drawn again.
struct FrameDraws {
  bool recording = false;
  std::vector<DrawOp> ops;
  std::vector<DrawOp> last;
  bool last_valid = false;  // the back buffer holds exactly what `last` drew
  uint64_t writes = 0;      // counts every change of the back buffer's pixels
};

struct MenuItem {
  AnsiString parent;
  AnsiString label;
  char access_key = 0;  // upper-case letter chosen with Alt (or in an open list), 0 none
  bool enabled = true;
  bool selected = false;
  bool operator==(const MenuItem&) const = default;
};

// The menu bar's pointer and keyboard state: which top-level item has its list open or has the
// keyboard's focus, and which row of the open list is highlighted.
struct MenuBarState {
  int hot_top = -1;       // index among the top-level items, -1 none
  bool list_open = false;  // the hot item's drop-down list is shown
  int hot_row = -1;       // row of the open list, -1 none
  bool alt_alone = false;  // Alt went down and nothing else since: its release takes the bar
  bool operator==(const MenuBarState&) const = default;
};

struct TextInput {
  int max_bytes = 0;
  bool cancel_allowed = true;
  bool single_byte_only = false;
  bool digits_only = false;
  bool double_byte_only = false;
  AnsiString text;  // CP932
  int state = 0;    // 0 editing, 1 confirmed, 2 cancelled
  int refused = 0;  // typed characters refused for their kind
};

struct KitState {
  // Settings recorded before the start.
  int display_width = 640;
  int display_height = 480;
  int display_bits = 32;
  int game_screen_width = 0;  // 0: the whole back buffer is shown
  int game_screen_height = 0;
  bool resizable = true;
  bool windowed = true;
  bool run_in_background = true;
  bool borderless = false;
  bool cursor_visible = true;
  double window_scale_x = 1.0;
  double window_scale_y = 1.0;
  AnsiString caption;

  bool initialized = false;
  bool window_closed = false;
  std::string window_lost;  // why the window was lost from outside; empty while it is there
  void (*display_lost_handler)() = nullptr;  // the program's last words without the display
  bool display_lost_pending = false;         // tests: a lost connection for the next pump
  bool headless = false;
  void (*restore_callback)() = nullptr;
  std::string error_text;  // why the last start failed

  // Presentation.
  bool vsync = false;            // the vertical-blank wait paces the frames (else the clock)
  int presentation_rate = 60;    // frames a second really presented: what S16 must hold
  bool rate_stale = true;        // decide the rate again (start, window mode change)
  bool force_present = true;     // the window needs the picture again (expose, resize, reset)
  // The back buffer last presented, by its fingerprint, to skip unchanged frames.
  uint64_t on_screen_writes = ~0ull;  // FrameDraws::writes when it was last looked at
  int on_screen_width = 0;
  int on_screen_height = 0;
  uint64_t shown_fingerprint = 0;
  bool fingerprint_valid = false;
  // The menu bar over the picture, in window pixels (never scaled with the picture): the bar
  // across the window's width and its open list, transparent elsewhere.
  std::vector<uint32_t> menu_picture;
  int menu_picture_width = 0;
  int menu_picture_height = 0;

  // Drawing.
  std::vector<uint32_t> back_buffer =
      std::vector<uint32_t>(640 * 480, 0xFF000000u);  // display_width × display_height
  int blend_mode = 0;
  int blend_param = 255;
  int filter_mode = 0;
  int default_font_size = 16;
  FrameDraws frame_draws;

  HandleTable<SoftImage> soft_images;
  HandleTable<Graph> graphs;
  HandleTable<TextInput> text_inputs;
  int active_text_input = -1;
  AnsiString text_composition;  // CP932: what the input method is composing, not yet typed

  // Input.
  int mouse_x = 0;
  int mouse_y = 0;  // back-buffer pixels
  int mouse_buttons = 0;
  int wheel_notches = 0;
  uint8_t keys[256] = {};
  bool window_active = true;
  std::vector<AnsiString> dropped_files;
  std::vector<MenuItem> menu;
  MenuBarState menu_bar;

  // Time.
  std::function<uint32_t()> clock_source;
  bool manual_clock = false;
  uint32_t manual_clock_ms = 0;
  uint64_t last_frame_ns = 0;     // when the last PresentScreen returned
  bool last_frame_shown = false;  // whether that frame went to the screen
  int quick_frames = 0;  // consecutive shown frames back far too early for a vertical blank
  int64_t presented_frames = 0;  // PresentScreen calls
  int64_t shown_frames = 0;      // pictures really uploaded and presented
  // Tests: a display whose vertical blank comes at this rate on a simulated nanosecond clock.
  double simulated_vsync_hz = 0.0;
  uint64_t simulated_ns = 0;

  // Tests: display modes and refusals of a headless display.
  std::vector<DisplayModeInfo> headless_modes;  // empty: the desktop's size only
  int refused_depths = 0;          // bit 0: 16 bits refused, bit 1: 32 bits
  int refused_window_changes = 0;  // the next ChangeWindowMode calls that fail

  int headless_desktop_width = 1920;
  int headless_desktop_height = 1080;
  int headless_work_area_height = 1040;
};

KitState& State();

// Called by the drawing code when the back buffer size changes (SetDisplayMode).
void ResizeBackBuffer(int width, int height);
// Takes pending SDL events into the input state (kit_events.cpp).
void ProcessEvents();
// Sizes the window to the back buffer times the window scale, with the menu bar's own height
// above it (kit_window.cpp).
void ApplyWindowSize();

// The window menu bar (kit_menu.cpp). Its height in window pixels: 0 unless the window mode
// shows a menu with a top-level item. It stands at the top of the window at its own size,
// whatever the window's scale; the picture is fitted into the rest of the window.
int MenuBarHeightNow();
// Draws the bar `width` pixels wide, with its open list, into menu_picture.
void ComposeMenuPicture(int width);
// Pointer events in window pixels: kind 0 move, 1 press, 2 release. True when the menu takes
// the event (the game does not see it).
bool MenuTakesMouse(int kind, int x, int y, int button_bits);
// Keys by DirectInput scan code. True when the menu takes the press (the game does not see it);
// releases are always passed on, so that no key stays held.
bool MenuTakesKey(int scan_code, bool down);
// Closes the open list and drops the keyboard's focus (the menu changed, the window lost focus).
void CloseMenuBar();
// True when the bar `width` pixels wide would look different from the last time this was asked
// (its items, its highlight, its open list, its width), or on the first asking.
bool MenuBarLookChanged(int width);

// True when the device folder (normally /dev) holds a graphics processor's node: a DRM device
// under dri/ or a node of the vendor driver that has none. Without one, any OpenGL is drawn by
// the processor, and the window's framebuffer is cheaper than making a context to find out.
bool GpuDeviceIn(const std::string& device_folder);

}  // namespace platform::kit_internal
