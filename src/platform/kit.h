// The game kit and the class library's screen services on SDL2: the
// window and its presentation, soft images and graphs drawn on the processor into one back
// buffer, input, the clock, the default font; plus the hooks a headless run and tests drive.
// Sound is in platform/kit_audio.h. SetArchiveExtension belongs to
// the kit's archive file layer (resources).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ansi_string.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Handles. Every kit object is an int32 handle; -1 means none. A freed handle is rejected by
// every operation (its generation no longer matches), so a late use draws nothing.
// ---------------------------------------------------------------------------------------------
constexpr int32_t kNoHandle = -1;

// ---------------------------------------------------------------------------------------------
// Settings recorded before the start and window control after it.
// All return 0 on success and -1 on failure unless said otherwise.
// ---------------------------------------------------------------------------------------------
// Size of the drawing area (the back buffer) and colour depth (16 or 32) and refresh rate (any).
// After the start it changes the back buffer's size (the display mode in use).
int SetDisplayMode(int width, int height, int bits, int refresh_rate);
// The game screen's size. In a back buffer larger than it (a letterboxed display) only the
// rectangle of this size at MouseOffset is shown, black around it: nothing drawn outside the
// game screen shows in the bands. 0 × 0, the start value, shows the whole back buffer.
int SetGameScreenSize(int width, int height);
// Whether the user may resize the window; keep_scaled 1 keeps the client area at the back
// buffer's size times the window scale.
int SetWindowSizingMode(int resizable, int keep_scaled);
int SetFullscreenMenuAutoHide(int hide);
int SetWindowIconResource(int resource_id);
// Client area = back buffer size × scale; y < 0 means the same as x.
int SetWindowScale(double x, double y = -1.0);
// The scale the window has now (changes when the user resizes it).
double GetWindowScale();
// 1 window, 0 full screen.
int ChangeWindowMode(int windowed);
int SetRunInBackground(int run);
int SetMainWindowTitle(const AnsiString& caption);  // CP932 text
int SetLogFileOutput(int enabled);
int SetAllowMultipleInstances(int allow);
// 0 normal window with caption, 4 borderless popup.
int SetWindowStyleIndex(int style);
int MoveMainWindow(int x, int y);
int SetMouseCursorVisible(int visible);

// One display mode of the display the window is on (EnumDisplaySettings stand-in).
struct DisplayModeInfo {
  int width = 0;
  int height = 0;
  int bits = 32;
  int refresh_rate = 60;
};
std::vector<DisplayModeInfo> ListDisplayModes();
// The rate in Hz at which PresentScreen really shows frames, what S16 holds: the measured
// vertical blank when the kit paces by it (near 60 Hz, or 50 Hz), else 60, the rate at which
// the kit then paces itself by the clock (a faster display, a vertical blank at an odd rate,
// no vertical-blank wait, headless). Asked after the start and after a window mode change it
// times a few presents of the picture on screen (about a quarter of a second).
int GetDisplayRefreshRate();

// The drawing origin of the game picture inside the back buffer (Overview: `MouseOffset`).
// The engine owns its meaning: the composer adds it to draw positions and the input routing
// subtracts it from the kit's mouse position. The kit itself never applies it.
struct KitPoint {
  int x = 0;
  int y = 0;
};
extern KitPoint MouseOffset;

// ---------------------------------------------------------------------------------------------
// Life cycle.
// ---------------------------------------------------------------------------------------------
// 0, or -1 when the kit cannot start (no display, no window, no renderer): KitErrorText then
// says why. A run is headless only when SDL_VIDEODRIVER asks for the dummy or offscreen driver;
// without it, DISPLAY or WAYLAND_DISPLAY must name a display. KYVE_RENDERER=software or
// accelerated forces the presentation path (automatic: the window's own framebuffer where the
// only OpenGL is a software one, else SDL's accelerated renderer).
int LibraryInitialize();
// Why the last LibraryInitialize failed (UTF-8, for stderr); kept through LibraryShutdown,
// empty after a successful start.
const std::string& KitErrorText();
bool IsLibraryInitialized();
// Handles pending window events; -1 once the window was closed (and from then on). A window
// lost from outside (destroyed by another program, or its display's connection gone) counts as
// closed.
int PumpWindowMessages();
// Why the window was lost from outside (UTF-8, for stderr), or empty; kept through
// LibraryShutdown until the next start.
const std::string& WindowLostReason();
// The display's connection lost cannot be returned from: the kit call that finds it calls
// `last_words` (why: WindowLostReason) and ends the process with status 1. Without a handler
// it says why on stderr itself. Kept through LibraryShutdown.
void SetDisplayLostHandler(void (*last_words)());
// Shows the back buffer and waits for the next frame at GetDisplayRefreshRate: the vertical
// blank, or the clock. A back buffer equal to the picture on screen is neither uploaded nor
// presented (the wait is kept); a window event that lost the picture forces it again.
int PresentScreen();
// Frees every soft image, graph and text input and closes the window.
int LibraryShutdown();
// The routine is called on the engine's thread, from inside a kit call, after the kit rebuilt
// its presentation (SDL render-target or device reset). nullptr clears it.
void SetGraphicsRestoreCallback(void (*callback)());
// Presents nothing; waits until a key or a mouse button is pressed (or the window is closed).
// Headless it takes the queued events and returns at once: nobody is there to press a key.
int WaitForAnyKey();

// ---------------------------------------------------------------------------------------------
// Soft images: pixels in memory. ARGB and XRGB images are 4 bytes per pixel in the order blue,
// green, red, alpha, pitch width × 4; an XRGB image has no alpha channel (its alpha reads as
// 255 when it becomes a graph or is copied). A paletted image is 1 byte per pixel, pitch width,
// with a 256-entry palette. Graphs and copies made from an image hold its bytes with it until
// one of them is written, which then takes its own copy: GetSoftImagePixels is for writing.
// ---------------------------------------------------------------------------------------------
int NewArgbSoftImage(int width, int height);   // cleared to 0 (transparent black)
// Not cleared: for a decoder that writes every pixel before the image is used.
int NewArgbSoftImageForOverwrite(int width, int height);
int NewXrgbSoftImage(int width, int height);   // cleared to opaque black
int NewPalettedSoftImage(int width, int height);  // indexes 0, palette all black
// The bytes to write; nullptr for a bad handle or when memory cannot hold the image's own copy.
// A pointer taken before a graph or a copy is made from the image must not be written after.
uint8_t* GetSoftImagePixels(int soft);
const uint8_t* ReadSoftImagePixels(int soft);  // the bytes to read only; nullptr for a bad handle
int GetSoftImagePitch(int soft);                // bytes per row, -1 for a bad handle
// 0 and the size, or -1 (and 0 × 0) for a bad handle.
int QuerySoftImageSize(int soft, int* width, int* height);
int GetSoftImageWidth(int soft);   // -1 for a bad handle
int GetSoftImageHeight(int soft);  // -1 for a bad handle
bool IsPalettedSoftImage(int soft);
int SetSoftImagePaletteEntry(int soft, int index, int red, int green, int blue, int alpha);
// An XRGB copy of any soft image, every alpha byte 255; -1 on failure.
int NewXrgbSoftImageCopy(int soft);
// A copy as it is: the same format, size, palette and bytes; -1 for a bad handle.
int NewSoftImageCopy(int soft);
int FreeSoftImage(int soft);  // ignores -1 and freed handles
int FreeAllSoftImages();
// Fills the whole image (a paletted image with the palette index `red`).
int ClearSoftImageToColor(int soft, int red, int green, int blue, int alpha);
// Copies width × height pixels from (src_x, src_y) of `src` to (dest_x, dest_y) of `dest`,
// cut to both images; formats are converted (paletted through its palette; into an XRGB image
// the alpha becomes 255).
int CopySoftImageRect(int src_x, int src_y, int width, int height, int src, int dest,
                      int dest_x, int dest_y);

// ---------------------------------------------------------------------------------------------
// Graphs: images that the drawing operations draw into the back buffer (CPU images here).
// ---------------------------------------------------------------------------------------------
int GraphFromSoftImage(int soft);        // the soft image's pixels as they are now; -1 on failure
// Rows [first_row, first_row + rows) of the soft image at its whole width; -1 on failure or
// when they are not all within it.
int GraphFromSoftImageRows(int soft, int first_row, int rows);
// A blend mask from a soft image: one grey level per pixel (a paletted image's index through
// its palette's blue byte, else the pixel's blue byte).
int BlendGraphFromSoftImage(int soft);
int NewBlankGraph(int width, int height);  // opaque black
// A picture or movie file by path, read through the file opener: a .bmp (24- or 32-bit) by its
// "BM" mark, any other file as a movie (MPEG-1/2, Ogg Theora: what FFmpeg's libraries play).
// A movie graph has the movie's size and shows its first picture until it plays. -1 when
// refused.
int LoadGraphFromFile(const AnsiString& path, int not_used);
int FreeGraph(int graph);  // ignores -1 and freed handles (a playing movie is stopped first)
int FreeAllGraphs();
int GetGraphSize(int graph, int* width, int* height);  // 0, or -1 for a bad handle
// Plays a movie graph once, in the background: a thread of its own decodes it, and its sound
// plays through the mixer. A movie plays once: after its end or a stop it stays on its last
// picture. play_type (1) and not_used are taken as the engine passes them. 0, or -1 for a
// graph without a movie or a movie that already played.
int PlayGraphMovie(int graph, int play_type, int not_used);
// Movie state of a graph: 1 while a movie plays; -1 for a bad handle; 0 otherwise. Asked each
// frame before the graph is drawn, it also brings the graph to the picture whose time has come
// (by the sound heard, or by the kit clock when there is no sound, no device or a replaced
// clock) and notices the movie's end.
int GetGraphMovieState(int graph);
// Stops the movie of a graph; returns once the decoder has let go of it, so that the graph may
// be freed at once. 0, or -1 for a bad handle.
int StopGraphMovie(int graph);
// The movie's sound volume, 0 silent to 10000 full (clamped). 0, or -1 for a graph without a
// movie.
int SetGraphMovieVolume(int volume, int graph);

// ---------------------------------------------------------------------------------------------
// Drawing into the back buffer. Every operation returns 0, or -1 for a bad handle (then nothing
// is drawn). Rectangles are half-open: (x1, y1) inside, (x2, y2) outside. Everything is clipped
// to the back buffer. The pixel formulas live in one place: platform/pixel_ops.h.
// ---------------------------------------------------------------------------------------------
// mode 0: no blending (param ignored, as 255); mode 1: alpha blending, later draws use the
// source alpha times param / 255 (param 0-255).
int SetBlendMode(int mode, int param);
int GetBlendParam();
// 0 nearest, 1 bilinear: used by the stretched draw.
int SetDrawFilterMode(int mode);
// A composed frame: the draws between these two are recorded and made at its end, unless
// they are the very draws of the frame the back buffer holds (same graphs with the same
// pixels, places and blend states, starting with a clear): that frame is not drawn again.
// Reading the back buffer or changing a recorded graph in between draws the frame up to there.
void BeginFrameDraws();
// True when the frame was drawn; false when the back buffer already held it.
bool EndFrameDraws();
// Clears the back buffer to opaque black.
int ClearDrawTarget();
// trans 1: the graph's alpha channel is used; 0: the graph counts as opaque.
int BlitGraph(int x, int y, int graph, int trans);
// The whole graph scaled into (x1, y1)-(x2, y2); nothing when x2 <= x1 or y2 <= y1.
int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int trans);
// The part (src_x, src_y, width, height) of the graph, cut to the graph, at (x, y).
int BlitGraphRect(int x, int y, int src_x, int src_y, int width, int height, int graph,
                  int trans);
// The graph at (x, y) through a blend mask (its top-left at (x, y) too): threshold 0 shows the
// whole graph, 255 none of it; edge 1-255 is the width of the soft border in mask levels.
int BlitGraphWithBlendMask(int x, int y, int graph, int trans, int mask_graph, int threshold,
                           int edge);
// A rectangle in colour 0xAARRGGBB (its alpha byte is not used: the blend mode applies);
// fill 0 draws the one-pixel frame only.
int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t color, int fill);
// Copies the back buffer's rectangle (x1, y1)-(x2, y2) into the graph at (0, 0); -1 when the
// graph is bad or smaller than the rectangle.
int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int graph);

// The composed back buffer (B, G, R, A pixels, pitch width × 4), for presentation and tests.
struct BackBufferView {
  const uint32_t* pixels = nullptr;  // each pixel 0xAARRGGBB
  int width = 0;
  int height = 0;
};
BackBufferView GetBackBuffer();

// ---------------------------------------------------------------------------------------------
// The default font (a Japanese face through fontconfig; the start-up notice uses it).
// Texts are CP932.
// ---------------------------------------------------------------------------------------------
int SetDefaultFontSize(int pixel_size);
int MeasureDefaultFontText(const AnsiString& text);  // width in pixels
// Draws the text with its top at y in colour 0x00RRGGBB; an edge is drawn when the edge
// colour's top byte is not 0 (0xFF000000 a black edge, 0 none). The blend mode applies.
int DrawDefaultFontText(int x, int y, const AnsiString& text, uint32_t color,
                        uint32_t edge_color = 0);

// ---------------------------------------------------------------------------------------------
// Input. Read between frames from the events that PumpWindowMessages and PresentScreen take.
// ---------------------------------------------------------------------------------------------
// Position in back-buffer pixels: the window position divided by the window scale.
int GetMousePosition(int* x, int* y);
// Bit 0 left, 1 right, 2 middle, 3 and 4 the extra buttons. A button pressed and released
// since the last call still reads as held once, so that a quick click is not lost.
int GetMouseButtons();
// Wheel notches since the last reset, positive away from the player; reset 1 sets it to 0.
int GetMouseWheelNotches(int reset);
// 256 bytes indexed by DirectInput scan code, 0x80 while the key is held (or when it was
// pressed since the last snapshot).
int GetKeyboardSnapshot(uint8_t snapshot[256]);
// 1 while the key of the DirectInput scan code is held.
int IsKeyDown(int scan_code);
int IsWindowActive();
// Dropped files: paths in CP932, most recent last.
int GetDroppedFileCount();
// Takes the most recently dropped path; -1 when there is none.
int PopDroppedFilePath(AnsiString* path);
int ClearDroppedFiles();

// The window menu: items by label (CP932). SDL has no menu bar, so the kit draws one itself in
// window mode, a strip above the game picture with a drop-down list under each top-level item
// that has items, worked by the mouse and by the keyboard (Alt, the arrows, Enter, Esc and the
// items' access letters). A greyed item cannot be chosen.
int ResetWindowMenu();
// Adds `label` under `parent` (empty parent: top level); `access_key` is the letter shown after
// the label and chosen with Alt (0 none).
int AddMenuItemByName(const AnsiString& parent, const AnsiString& label, char access_key = 0);
int DeleteMenuItemByName(const AnsiString& label);
int SetMenuItemEnabledByName(const AnsiString& label, int enabled);
// 1 once after the item was chosen (the choice is consumed), else 0.
int IsMenuItemSelected(const AnsiString& label);
std::vector<AnsiString> GetMenuItemLabels();  // for tests and drawing
// Height in picture pixels of the menu bar above the game picture: 0 when none is shown (a full
// screen, or no top-level item). Mouse positions stay relative to the game picture.
int MenuBarHeight();

// Text input fields (the name entry). State: 0 editing, 1 confirmed (Enter),
// 2 cancelled (Esc), -1 bad handle.
int NewTextInput(int max_bytes, int cancel_allowed, int single_byte_only, int digits_only,
                 int double_byte_only);
int ActivateTextInput(int input);
int GetTextInputState(int input);
int GetTextInputString(int input, AnsiString* text);
// How many typed characters the field refused for their kind (single- or double-byte, digits);
// -1 for a bad handle.
int GetTextInputRefusals(int input);
int FreeTextInput(int input);
int FreeAllTextInputs();
// What the input method is composing (CP932), empty when nothing: shown after the typed text
// of the active field, not part of it until the input method hands it over.
int GetTextInputComposition(AnsiString* text);
// The field's box with the typed text, the composition and a caret at (x, y), in the fields'
// own font size.
int DrawTextInput(int x, int y, int input);
int DrawImeInputModeName(int x, int y);

// ---------------------------------------------------------------------------------------------
// Time.
// ---------------------------------------------------------------------------------------------
// Milliseconds of the kit clock, 31 bits: it wraps from 0x7FFFFFFF to 0. Compare differences
// with MillisecondsBetween, never absolute sums.
int32_t GetMillisecondCount();
// Milliseconds from `earlier` to `later` on the 31-bit clock, across a wrap.
constexpr int32_t MillisecondsBetween(int32_t earlier, int32_t later) {
  return static_cast<int32_t>((static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier)) &
                              0x7FFFFFFFu);
}
struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
int GetLocalDateTime(LocalDateTime* out);

// ---------------------------------------------------------------------------------------------
// Class library: the screen object (TScreen) and the exception box.
// ---------------------------------------------------------------------------------------------
int ScreenWidthGet();
int ScreenHeightGet();
int ScreenWorkAreaHeightGet();
// The screen's logical dots per inch, by which point sizes become pixels: 96, the desktop's
// unscaled density (a scaled desktop enlarges the whole window instead).
int ScreenDotsPerInch();
// Installed Japanese font faces (names written in Japanese, no '@' variants), in CP932.
std::vector<AnsiString> ScreenFaceList();
// Shows an exception's message (stderr, and a message box in a real window).
void ShowExceptionBox(const AnsiString& message);

// ---------------------------------------------------------------------------------------------
// Headless runs and tests. The same kit runs under SDL's dummy drivers
// (SDL_VIDEODRIVER=dummy); these hooks replace the clock and feed input events through the
// same path as real ones.
// ---------------------------------------------------------------------------------------------
namespace kit_testing {
// Replaces the millisecond source (the kit masks the result to 31 bits); an empty function
// restores the real clock.
void SetClockSource(std::function<uint32_t()> source);
// A manual clock: starts at `start` and moves only by AdvanceClock.
void UseManualClock(uint32_t start);
void AdvanceClock(uint32_t milliseconds);
// Desktop size and work-area height that the screen object reports when there is no real
// display (dummy driver); defaults 1920 × 1080 with a work area 1040 high.
void SetHeadlessDesktop(int width, int height, int work_area_height);
// Events, queued as SDL events and taken by the next pump or presentation.
void InjectKey(int scan_code, bool down);             // DirectInput scan code
void InjectMouseMove(int window_x, int window_y);     // window pixels
void InjectMouseButton(int button_bit, bool down);    // bit 0 left, 1 right, 2 middle
void InjectMouseWheel(int notches);
void InjectDroppedFile(const std::string& utf8_path);
void InjectWindowActive(bool active);
void InjectQuit();
// The window lost from outside, as when another program destroys it.
void InjectWindowLost(const std::string& reason);
// The display's connection lost, found by the next kit call that reads the window's events:
// the process ends there (a test runs it in a child process).
void InjectDisplayLost();
// Text the input method hands over (typed into the active field) and its composition.
void InjectTextInput(const std::string& utf8_text);
void InjectTextEditing(const std::string& utf8_text);
void SelectMenuItem(const AnsiString& label);
// The box of a menu item in shown-picture pixels (the bar's top-left is 0, 0; window pixels at
// window scale 1): a top-level item always, an item of a list while that list is open. False
// when the item is not on screen.
bool MenuItemBox(const AnsiString& label, int* x1, int* y1, int* x2, int* y2);
// The top-level item whose list is open or that has the keyboard's focus ("" none), and the
// highlighted item of the open list ("" none).
AnsiString HotMenuLabel();
AnsiString HighlightedMenuRow();
// Display modes a headless display offers (all at 32 bits unless `bits` says otherwise, one
// entry a mode); empty: the desktop's size only.
void SetHeadlessDisplayModes(const std::vector<DisplayModeInfo>& modes);
// SetDisplayMode refuses depths: bit 0 16 bits, bit 1 32 bits (0 accepts both).
void RefuseDisplayDepths(int depth_bits);
// The next `count` ChangeWindowMode calls fail (-1).
void RefuseWindowModeChanges(int count);
// As if SDL had lost the render targets (device false) or the whole device (true): the kit
// rebuilds its presentation and calls the graphics-restore callback.
void InjectRenderReset(bool device);
// Frames presented since the start (PresentScreen calls, shown or not).
int64_t PresentedFrameCount();
// Pictures really uploaded and presented since the start (unchanged frames are not).
int64_t ShownFrameCount();
// True when the kit runs without a real display (dummy or offscreen video driver).
bool IsHeadless();
// Whether the vertical blank paces the frames (false headless, without vsync, or when the
// measured rate is not one the kit trusts).
bool HasVsync();
// From now on presentation behaves as on a display whose vertical blank comes at `hz` (0 ends
// it): presents wait for it and clock pacing sleeps on a simulated clock, so a headless run
// measures and paces as a real window would, without waiting. The rate is decided again at the
// next start or window mode change; a change in between plays a display changed under the kit.
void SimulateVsync(double hz);
// Nanoseconds of the simulated presentation clock.
uint64_t SimulatedPresentationNs();
// Where the window's client area stands on the desktop.
void WindowPlace(int* x, int* y);
// As if another program had moved the window's client area to (x, y): the window system moves
// it and reports the move.
void MoveWindowFromOutside(int x, int y);
// As if a window manager had resized the window to w × h (a maximise): the window system
// resizes it and reports the new size.
void ResizeWindowFromOutside(int w, int h);
// "software" (the window's framebuffer) or "accelerated" (an SDL renderer); empty unstarted.
std::string PresentationPath();
// The window's pixels as last presented, 0xFFRRGGBB, in window (output) pixels; -1 unstarted.
int ReadShownPicture(std::vector<uint32_t>* pixels, int* width, int* height);
// As if the window system had lost the window's contents (an expose).
void InjectExpose();
// Bytes the kit holds beside the back buffer for the picture to show: its copies.
size_t PresentationBytes();
}  // namespace kit_testing

}  // namespace platform
