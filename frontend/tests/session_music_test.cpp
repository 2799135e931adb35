// A music file in the desktop program: Left and Right step through its songs, a game keeps them
// as the controller's buttons.
#include <gtest/gtest.h>

#include <sstream>

#include "fakes.h"
#include "input_map.h"
#include "session.h"

namespace {

using K = InputEvent::Kind;

// A music file of `songs` songs; select_track starts one.
struct FakeMusic final : FakeEmulator {
  MusicInfo info;
  std::vector<int> selected;

  explicit FakeMusic(int songs) : FakeEmulator("tune") {
    info = {"Title", "Artist", "2027", songs, 1};
  }
  std::optional<MusicInfo> music_info() const override { return info; }
  // Songs count from 1. A number out of range is refused and not recorded, so the session has to
  // do the wrapping: with 3 songs, a request for 4 would be missing from `selected`.
  bool select_track(int track) override {
    if (track < 1 || track > info.songs) return false;
    selected.push_back(track);
    info.song = track;
    return true;
  }
};

// Opens either a plain game or a three-song tune in one session and sends it keys. The opener
// keeps a plain pointer to the tune, which the session owns.
class SessionMusicTest : public ::testing::Test, public FakeDevices {
 protected:
  SessionMusicTest()
      : session(
            std::make_unique<FakeEmulator>("empty"),
            [this](const std::string& path) { return open(path); }, devices()) {}

  EmulatorResult open(const std::string& path) {
    if (path == "game.nes") return EmulatorResult(std::make_unique<FakeEmulator>(path));
    auto music = std::make_unique<FakeMusic>(3);
    tune = music.get();
    return EmulatorResult(std::move(music));
  }
  void key(std::int32_t code, bool repeat = false) {
    // The repeat flag goes with the press alone, as a held key sends more presses and one release.
    session.handle_input({K::KeyDown, code, 0, repeat});
    session.handle_input({K::KeyUp, code, 0});
  }
  std::string last_message() {
    const auto& lines = session.messages().lines();
    // The guard is needed because back() on an empty list is undefined.
    return lines.empty() ? "" : lines.back().text;
  }

  FakeMusic* tune = nullptr;
  Session session;
};

TEST_F(SessionMusicTest, left_and_right_step_through_the_songs_and_wrap_around) {
  session.drop_file("tune.nsf");
  ASSERT_NE(tune, nullptr);
  key(keycode::kRight);
  EXPECT_EQ(last_message(), "Track 2 of 3");
  key(keycode::kRight, true);  // the keyboard's auto-repeat steps on
  key(keycode::kRight);
  key(keycode::kLeft);
  // From song 1: Right gives 2, the repeat 3, Right wraps to 1 and Left wraps back to 3. Opening
  // the tune selects nothing, so the list starts with 2.
  EXPECT_EQ(tune->selected, (std::vector<int>{2, 3, 1, 3}));
  EXPECT_EQ(last_message(), "Track 3 of 3");
  EXPECT_EQ(tune->buttons, 0) << "the keys press no controller button";
}

TEST_F(SessionMusicTest, a_game_gets_left_and_right_as_buttons) {
  session.drop_file("game.nes");
  session.handle_input({K::KeyDown, keycode::kLeft, 0});
  // The same key that changes songs in a tune must press a button here and let go of it on
  // release.
  EXPECT_NE(session.game().console->buttons1(), 0);
  session.handle_input({K::KeyUp, keycode::kLeft, 0});
  EXPECT_EQ(session.game().console->buttons1(), 0);
}

}  // namespace
