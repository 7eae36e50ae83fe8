// The program on a private X server, driven the way a user drives it, and its
// twin on the headless backend that says where the controls are and how they
// must look. DisplayedProgram runs a copy of the program folder there, finds
// and focuses its window, clicks, types and reads the screen back, waiting
// with a deadline for what it looks for; HeadlessTwin is the same main window
// made here over the same settings and library. Screenshots of the steps go
// to the build folder for a person to look at.
#pragma once

#include "app/Main.h"
#include "platform/backend/tests/PrivateXServer.h"
#include "platform/win/PixelSurface.h"
#include "tests/program/TestDatabases.h"

#include <gdk/gdk.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TglGroupBox;
class TToolButton;
class TWinControl;

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

inline const std::filesystem::path programFolder = QUORVANE_PROGRAM_FOLDER;
inline const std::filesystem::path screenshots = QUORVANE_SCREENSHOTS_DIR;
constexpr const char* libraryName = "tests.zelk";
// The main window's caption, as xdotool searches for it.
constexpr const char* mainCaption = "^Quorvane v2\\.0$";
// Tall enough for the colour page to show its zoom box whole.
inline const TRect windowBounds{40, 4, 40 + 860, 4 + 760};
constexpr const char* screenSize = "1024x768x24";
// The About box's client width, which no other window of the program has.
constexpr int aboutWidth = 305;
// The main window's constraints in its form resource.
constexpr SIZE mainWindowMinimum{800, 550};
constexpr std::chrono::seconds startTimeout{30};
// How long a step may take to show: a web page's first load starts the
// engine, which on a busy machine takes many seconds.
constexpr std::chrono::seconds settleTimeout{30};
constexpr std::chrono::milliseconds pollInterval{50};
// How long a page must stay on the screen after something changed around it.
constexpr std::chrono::seconds watchTime{2};

// The settings file the program and its twin start with; the bounds in
// hexadecimal, which the program reads but never writes.
void writeSettings(const std::filesystem::path& File, const std::string& Library, const TRect& Bounds,
                   const std::string& Language = {});
void writeFile(const std::filesystem::path& File, const std::string& Text);
std::string readFile(const std::filesystem::path& File);

Rgb pixelOf(GdkPixbuf* Shot, int X, int Y);
Rgb rgbOf(Pixel Value);
// Text drawn in black on a light ground.
bool isInk(const Rgb& Colour);

// How a test's copy of the program folder is set up: the test library's
// contents, the library the settings open, the window's bounds, and whether
// openbox runs on the server before the program starts.
struct ProgramSetup {
    std::string Library = WizardTestDatabase();
    std::string Opened = libraryName;
    TRect Bounds = windowBounds;
    bool WindowManager = false;
    // When not empty, the contents of the language file the settings choose.
    std::string Language = {};
    // Whether the splash's steps and the caption's flight take their time,
    // as they do for a user.
    bool Pauses = false;
};

// The program started on a private X server from a copy of its folder.
class DisplayedProgram {
public:
    explicit DisplayedProgram(const std::filesystem::path& Folder, const ProgramSetup& Setup = {});
    ~DisplayedProgram();
    DisplayedProgram(const DisplayedProgram&) = delete;
    DisplayedProgram& operator=(const DisplayedProgram&) = delete;

    bool Started() const;
    // The program started again from its folder, once the last start has ended
    // (or been ended).
    bool StartAgain();
    // Another copy of the program, in `Folder` set up as `Setup` says (its
    // window manager aside), started on the same display.
    bool StartAnotherCopy(const std::filesystem::path& Folder, const ProgramSetup& Setup);
    const std::string& Display() const { return server_.Display(); }
    // The main window's X window once it is mapped, with the input focus.
    bool FindWindow();
    // That window's id, once found.
    const std::string& Window() const { return window_; }
    // The main window's X window once it is shown, as the user sees it come
    // up: its input focus left to the window manager.
    std::optional<std::string> ShownMainWindow();

    void Click(TPoint Screen, int Clicks = 1);
    void MoveMouse(TPoint Screen);
    // The wheel turned at `Screen` by `Notches`, away from the user when positive.
    void Wheel(TPoint Screen, int Notches);
    void Key(const std::string& Name);
    void Type(const std::string& Text);
    // The text of the focused edit replaced by `Text`, as a user types it.
    void Retype(TPoint Edit, const std::string& Text);
    // A click or a key that opens a menu or a drop-down list, and the wait
    // until it shows: keys meant for it must not reach the window before.
    bool ClickToOpenPopUp(TPoint Screen);
    bool KeyToOpenPopUp(const std::string& Name);
    // A key that closes the drop-down list shown, and the wait until it is
    // gone: a click meant for the window below that came before would be
    // taken by the list, closing it, and lost.
    bool KeyToClosePopUp(const std::string& Name);

    // Gives the input focus to the top-level window whose caption matches
    // `Caption` once it is shown; false when none came.
    bool FocusWindow(const std::string& Caption);
    // The id of a shown top-level window captioned `Caption`, once one shows.
    std::optional<std::string> ShownWindow(const std::string& Caption);
    // Where the shown top-level window captioned `Caption` lies on the screen.
    std::optional<TRect> WindowBounds(const std::string& Caption);
    // Where the windows shown above it lie: a tooltip that came up where the
    // pointer rests, a pop-up, none of which is the window's own face.
    std::vector<TRect> WindowsAbove(const std::string& Caption);
    // The screen rectangle of a shown top-level window of that width, if one comes.
    std::optional<TRect> WindowOfWidth(int Width);
    // Whether no top-level window of that width is shown any more, within the time.
    bool WindowOfWidthGone(int Width);
    // Whether no window captioned so is shown any more, within the time.
    bool WindowGone(const std::string& Caption);
    // The size of the main window's content on the screen, as the window system has it.
    std::optional<SIZE> WindowSize();
    // The least content size the window asks the window manager for.
    std::optional<SIZE> MinimumSizeHint() const;
    // The window's content resized by another program, as a window manager would.
    void ResizeWindow(SIZE Size);
    // Waits until the content has `Size`; the size it has at the end.
    std::optional<SIZE> WaitForWindowSize(SIZE Size);

    // What another program reads from the clipboard now.
    std::optional<std::string> ClipboardText() const;
    // The addresses the desktop's browser was given, one a line.
    std::string OpenedAddresses() const;

    // The whole screen now; the caller unrefs it.
    GdkPixbuf* Shot() const;
    // The screen as it is now saved under `Name`, for a person to look at.
    void SaveShot(const std::string& Name) const;
    // Takes screenshots until `Seen` holds for one (saved under `Name`) or
    // the time is up; false then, the last one saved all the same.
    bool WaitToSee(const std::string& Name, const std::function<bool(GdkPixbuf*)>& Seen);
    // Whether every screenshot for a while holds `Seen`; the last (or the
    // first that does not) saved under `Name`.
    bool KeepsSeeing(const std::string& Name, const std::function<bool(GdkPixbuf*)>& Seen);

    // The window manager's close (Alt+F4) given the moment a window captioned
    // as the main window takes the focus; false when none did.
    bool CloseOnceFocused();
    bool Ended(std::chrono::seconds Limit = settleTimeout);
    // Ends the program as the system does a process it kills.
    void Kill();
    std::string SettingsFile() const;
    std::vector<std::string> FilesLeftInTemporaryFolder() const;
    std::string Errors() const;

private:
    std::optional<std::string> xdotool(std::vector<std::string> Arguments,
                                       std::chrono::seconds Limit = settleTimeout);
    void prepareCopy(const std::filesystem::path& Folder, const ProgramSetup& Setup);
    std::unique_ptr<ChildProcess> startCopy(const std::filesystem::path& Folder,
                                            const ProgramSetup& Setup) const;
    bool popUpOpened(std::size_t Before);
    bool popUpClosed(std::size_t Before);
    std::optional<TRect> shownWindowOfWidth(int Width);
    bool seenGone(const std::function<bool()>& Shown);

    std::filesystem::path folder_;
    ProgramSetup setup_;
    PrivateXServer server_{screenSize};
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<ChildProcess> program_;
    std::unique_ptr<ChildProcess> anotherCopy_;
    std::string window_;
};

// The same main window on the headless backend, over the same library and
// window bounds: where the controls are on the screen and how they look.
class HeadlessTwin {
public:
    explicit HeadlessTwin(const std::filesystem::path& Library, const TRect& Bounds = windowBounds);
    // Picking a language writes the settings file.
    ~HeadlessTwin();
    HeadlessTwin(const HeadlessTwin&) = delete;
    HeadlessTwin& operator=(const HeadlessTwin&) = delete;

    TMainForm& Form() { return *form_; }

    static TPoint CentreOf(TWinControl* Control);
    TPoint TitleItem(Integer Index);
    static TPoint ListItem(TWinControl* List, Integer Index);
    TPoint TabItem(Integer Index);
    void ShowTab(Integer Index);
    TPoint ToolButton(TToolButton* Button);
    TPoint MenuBarItem(UINT Index);
    // The centre of a group box's caption bar, as its last paint laid it out.
    TPoint CaptionBarOf(TglGroupBox* Box);
    // A click here at `Screen`, on the window under it.
    void Click(TWinControl* Control, TPoint Screen);

    // Whether the screenshot shows `Control` as the window is drawn here,
    // read from the whole window so that what its parents hide counts too.
    bool LooksTheSame(TWinControl* Control, GdkPixbuf* Shot);
    // The part of `Control` on the screen that the windows holding it show.
    static TRect ShownPartOf(TWinControl* Control);
    // The same as LooksTheSame for the part of `Control` that shows.
    bool ShownPartLooksTheSame(TWinControl* Control, GdkPixbuf* Shot);
    // The pixels of `Control` as the window shows it here, row by row.
    std::vector<Rgb> PixelsOf(TWinControl* Control);
    // Whether the screenshot shows `Pixels` where `Control` lies here.
    bool Shows(TWinControl* Control, const std::vector<Rgb>& Pixels, GdkPixbuf* Shot);
    // The same for the menu bar, the strip above the client area.
    bool MenuBarLooksTheSame(GdkPixbuf* Shot);
    // The same for the strip of the window between the pages and the status bar.
    bool BelowThePagesLooksTheSame(GdkPixbuf* Shot);

private:
    bool areaLooksTheSame(const TRect& Area, GdkPixbuf* Shot);

    std::unique_ptr<TMainForm> form_;
};

// The About box, opened from the Help menu with its last item; its screen
// rectangle, if it came.
std::optional<TRect> openAboutBox(DisplayedProgram& Program, HeadlessTwin& Twin);
