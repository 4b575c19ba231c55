/*
 * Drives the main form through start-up, closing, keys, mouse, focus, desktop commands and dropped
 * files, over components that log the calls made on them. Most tests compare the whole log, so an
 * extra call fails as surely as a missing or reordered one. Tables whose rows must not affect each
 * other build new components and a new form per row. Only the start-up tests call Create; the
 * others act on a form as constructed.
 */
#include "app/main_form.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/palette_ctl.h"
#include "tests/app/recording_components.h"

namespace tornello {
namespace {

using Log = std::vector<std::string>;

class MainForm : public ::testing::Test {
 protected:
  // Members are constructed in this order, so the components and the generator exist before form
  // takes references to them, and they are destroyed after it. Keep form last.
  RecordingComponents components;
  int terminated = 0;
  std::vector<std::string> errors;
  SeededRandom random{1};
  TMainForm form{components, random, [this] { ++terminated; },
                 [this](const std::string& m) { errors.push_back(m); }};
};

TEST_F(MainForm, StartsUpInTheComponentsStoredOrder) {
  // Set on the components here and read back from the display below, this entry shows that the
  // loaded colour table reaches the display.
  components.table[100] = Rgb(1, 2, 3);
  form.Create();
  form.Shown();
  EXPECT_EQ(components.log.Entries(),
            (Log{"cd.open", "timer.start", "sound.open", "sound.format", "sound.load",
                 "images.colortable", "display.tables", "display.apply", "display.initialize"}));
  EXPECT_EQ(components.soundFormat, (PcmFormat{22050, 2, 16}));
  EXPECT_EQ(components.display.CurrentColorTable()[100], Rgb(1, 2, 3));
  EXPECT_TRUE(errors.empty());
}

// The exception leaves Create, and the single log entry shows that neither the timer nor the sound
// was started.
TEST_F(MainForm, ACdThatCannotOpenEndsStartUpBeforeAnythingElse) {
  components.failCdOpen = true;
  EXPECT_THROW(form.Create(), std::runtime_error);
  EXPECT_EQ(components.log.Entries(), Log{"cd.open"});
}

// Unlike a CD failure, this one goes to the error callback instead of being thrown, and Shown can
// still initialise the display.
TEST_F(MainForm, AFailedColourTableIsShownAndTheFormStillComesUp) {
  components.failColorTable = true;
  form.Create();
  EXPECT_EQ(errors, std::vector<std::string>{"colour table failed"});
  form.Shown();
  EXPECT_EQ(components.log.Entries().back(), "display.initialize");
}

// The mode is asked first and only Playing leads to cd.Stop, while the needle noise is stopped in
// every mode.
TEST_F(MainForm, CloseStopsTheCdOnlyWhenPlayingAndTheNoiseEitherWay) {
  struct Case {
    CdMode mode;
    Log expected;
  };
  const Case cases[] = {
      {CdMode::Playing, {"cd.Mode", "cd.Stop", "Trace.Stop"}},
      {CdMode::Paused, {"cd.Mode", "Trace.Stop"}},
      {CdMode::Stopped, {"cd.Mode", "Trace.Stop"}},
      {CdMode::Open, {"cd.Mode", "Trace.Stop"}},
  };
  for (const Case& c : cases) {
    // A form closes only once, so each mode needs its own.
    RecordingComponents parts;
    int ended = 0;
    SeededRandom seeded(2);
    TMainForm closing(
        parts, seeded, [&] { ++ended; }, [](const std::string&) {});
    parts.cd.mode = c.mode;
    closing.KeyDown(kKeyEscape);
    EXPECT_EQ(parts.log.Entries(), c.expected);
    EXPECT_EQ(ended, 1);
    closing.CloseRequested();  // a second request after the close does nothing more
    EXPECT_EQ(parts.log.Entries(), c.expected);
    EXPECT_EQ(ended, 1);
  }
}

TEST_F(MainForm, OtherKeysDoNothing) {
  form.KeyDown(kOtherKey);
  form.KeyDown(65);
  EXPECT_TRUE(components.log.Entries().empty());
  EXPECT_EQ(terminated, 0);
}

TEST_F(MainForm, F12WritesTheDisplaysCurrentColourTable) {
  namespace fs = std::filesystem;
  // F12 writes to a relative name, so the test moves into a scratch folder; the process id keeps
  // parallel runs apart.
  const fs::path dir = fs::temp_directory_path() / ("mainform-f12-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  ColorTable table{};
  table[3] = Rgb(9, 8, 7);
  components.display.SetColorTables(table);
  form.KeyDown(kKeyF12);
  std::ifstream in("SnapPal.pal", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The working directory is restored before the scratch folder goes and before the checks, so a
  // failed check cannot leave later tests in a deleted folder.
  fs::current_path(cwd);
  fs::remove_all(dir);
  EXPECT_EQ(text, PaletteFileText(table));
  EXPECT_EQ(terminated, 0);
}

// The point (630, 5) is inside the close box, which answers from x 623 rightwards and from y 15
// upwards. The waiting play comes first in the log, so the click has finished before closing
// begins.
TEST_F(MainForm, TheCloseBoxClicksToItsEndAndCloses) {
  form.MouseDown(630, 5);
  EXPECT_EQ(components.log.Entries(), (Log{"Click.Play(wait)", "cd.Mode", "Trace.Stop"}));
  EXPECT_EQ(terminated, 1);
}

TEST_F(MainForm, FocusDrivesTheTimerAndTheVoices) {
  form.ActiveChanged(false);
  form.ActiveChanged(true);
  EXPECT_EQ(components.log.Entries(), (Log{"inactive", "active"}));
}

// A command from the desktop does what a click on the button does, or nothing.
TEST_F(MainForm, DesktopCommandsActAsTheButtonsWouldWhereTheyChangeSomething) {
  constexpr int kNone = 0;
  struct Case {
    MediaCommand command;
    bool playing;
    int pressAt;  // x of the button a mouse would click (y 437), or kNone
  };
  // Button regions are relative to kBase at (16, 20), so y 437 is 417 there, within 402..432.
  // Likewise 557 gives 541 for start/stop, 483 gives 467 for next and 446 gives 430 for previous,
  // each the middle of its region.
  const Case cases[] = {
      {MediaCommand::Play, false, 557},    {MediaCommand::Play, true, kNone},
      {MediaCommand::Pause, false, kNone}, {MediaCommand::Stop, true, 557},
      {MediaCommand::Stop, false, kNone},  {MediaCommand::PlayPause, false, 557},
      {MediaCommand::Next, false, 483},    {MediaCommand::Next, true, 483},
      {MediaCommand::Previous, true, 446},
  };
  for (const Case& c : cases) {
    RecordingComponents byCommand, byMouse;
    // Equal seeds give both forms the same starting label, so their whole states can be compared.
    SeededRandom random1(3), random2(3);
    TMainForm commanded(
        byCommand, random1, [] {}, [](const std::string&) {});
    TMainForm clicked(
        byMouse, random2, [] {}, [](const std::string&) {});
    for (TMainForm* f : {&commanded, &clicked}) {
      PlayerState& state = f->Player().State();
      state.Playing = c.playing;
      state.PressedButton = kTimeModeButton;  // a button held meanwhile stays held
    }
    commanded.Command(c.command);
    // Where no press is due, the second form stays untouched, and the command must then match an
    // empty log and an unchanged state.
    if (c.pressAt != kNone) clicked.MouseDown(c.pressAt, 437);
    PlayerState expected = clicked.Player().State();
    // The mouse press leaves its own button held, a command does not; this is the one difference
    // allowed between the two.
    expected.PressedButton = kTimeModeButton;
    const std::string label =
        std::to_string(static_cast<int>(c.command)) + (c.playing ? " playing" : " stopped");
    EXPECT_EQ(byCommand.log.Entries(), byMouse.log.Entries()) << label;
    EXPECT_EQ(commanded.Player().State(), expected) << label;
    // Two empty logs would also be equal, so this catches a press that missed its button and a
    // command that did nothing.
    if (c.pressAt != kNone) {
      EXPECT_FALSE(byCommand.log.Entries().empty()) << label;
    }
  }
}

// Pause stops the turntable, click and all, but leaves the disc where it stands: no rewind. The
// next start goes on from there; Stop gives the place up.
TEST_F(MainForm, PauseKeepsTheDiscsPlaceForTheNextStart) {
  struct Case {
    MediaCommand pause;  // Pause or PlayPause
    MediaCommand after;
    Log afterLog;
    bool playingAfter;
  };
  const Case cases[] = {
      {MediaCommand::Pause, MediaCommand::Play, {"Click.Play"}, true},
      {MediaCommand::PlayPause, MediaCommand::PlayPause, {"Click.Play"}, true},
      {MediaCommand::Pause, MediaCommand::Stop, {"Trace.Stop", "cd.Stop", "cd.Rewind"}, false},
      // Paused already: nothing more to do.
      {MediaCommand::Pause, MediaCommand::Pause, {}, false},
  };
  for (const Case& c : cases) {
    RecordingComponents parts;
    SeededRandom seeded(3);
    TMainForm f(
        parts, seeded, [] {}, [](const std::string&) {});
    // Set directly instead of by a command, so that the log below holds the pause alone.
    f.Player().State().Playing = true;
    f.Command(c.pause);
    const std::string label = std::to_string(static_cast<int>(c.after));
    // The same calls as a stop by button except for cd.Rewind, whose absence keeps the place.
    EXPECT_EQ(parts.log.Entries(), (Log{"Click.Play", "Trace.Stop", "cd.Stop"})) << label;
    EXPECT_FALSE(f.Player().State().Playing) << label;
    EXPECT_TRUE(f.Player().State().Paused) << label;
    parts.log.Clear();
    f.Command(c.after);
    // Starting again logs only the click: the command itself does not touch the disc. Stop after a
    // pause has no click but does rewind.
    EXPECT_EQ(parts.log.Entries(), c.afterLog) << label;
    EXPECT_EQ(f.Player().State().Playing, c.playingAfter) << label;
    // Play and Stop both clear the pause; only a second Pause leaves it set.
    EXPECT_EQ(f.Player().State().Paused, c.after == MediaCommand::Pause) << label;
  }
}

TEST_F(MainForm, QuitFromTheDesktopClosesAsEscDoes) {
  components.cd.mode = CdMode::Playing;
  form.Command(MediaCommand::Quit);
  EXPECT_EQ(components.log.Entries(), (Log{"cd.Mode", "cd.Stop", "Trace.Stop"}));
  EXPECT_EQ(terminated, 1);
}

TEST_F(MainForm, ADroppedDiscReplacesTheOldOneOnceOpenAndStopsTheTurntableAsStopWould) {
  form.Player().State().Playing = true;
  // A drop works in two steps: this call only requests the change, and Opened below completes it.
  // The turntable is stopped in the second step.
  form.FilesDropped({"/music/other.cue"});
  // The old disc plays on while the new one opens.
  EXPECT_EQ(components.log.Entries(), Log{"cd.change /music/other.cue"});
  EXPECT_TRUE(form.Player().State().Playing);
  components.Opened();
  EXPECT_EQ(components.log.Entries(),
            (Log{"cd.change /music/other.cue", "cd.opened /music/other.cue", "Trace.Stop",
                 "cd.Stop", "cd.Rewind"}));
  EXPECT_FALSE(form.Player().State().Playing);

  // A paused place belongs to the old disc.
  components.log.Clear();
  // Playing is already false here, so Paused alone must bring about the same stop and rewind.
  form.Player().State().Paused = true;
  form.FilesDropped({"/music/third.cue"});
  components.Opened();
  EXPECT_EQ(components.log.Entries(),
            (Log{"cd.change /music/third.cue", "cd.opened /music/third.cue", "Trace.Stop",
                 "cd.Stop", "cd.Rewind"}));
  EXPECT_FALSE(form.Player().State().Paused);

  // At rest there is nothing to stop.
  components.log.Clear();
  form.FilesDropped({"/music/third.toc"});
  components.Opened();
  EXPECT_EQ(components.log.Entries(),
            (Log{"cd.change /music/third.toc", "cd.opened /music/third.toc"}));
}

TEST_F(MainForm, ADropThatIsNoDiscChangesNothing) {
  form.Player().State().Playing = true;
  const PlayerState before = form.Player().State();
  form.FilesDropped({"/music/bad.cue"});
  // The log records cd.opened although the opening throws. No stop follows it and the state is
  // unchanged, so the turntable may be stopped only after the new disc has opened.
  EXPECT_THROW(components.Opened(), std::runtime_error);
  EXPECT_EQ(components.log.Entries(),
            (Log{"cd.change /music/bad.cue", "cd.opened /music/bad.cue"}));
  EXPECT_EQ(form.Player().State(), before);
}

}  // namespace
}  // namespace tornello
