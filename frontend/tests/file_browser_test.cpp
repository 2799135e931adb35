// The Open dialog's listing on a temporary folder: what it shows and in which order, typing to
// jump, going up and down folders, and what opening an entry gives.
#include "file_browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class FileBrowserTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, and the test's name in the path keeps their
  // folders apart. Clearing the folder first removes what an interrupted run left behind.
  FileBrowserTest() {
    root = fs::temp_directory_path() /
           ("varn_browser_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "games" / "Zelda stuff");
    fs::create_directories(root / "games" / "arcade");
    fs::create_directories(root / "games" / ".hidden");
    // The mix covers endings in either case, names that begin with a dot, a known ending that is
    // not the last one, and "nes" with no dot at all.
    for (const char* name : {"b.NES", "a.nes", "Music.nsf", "pack.ZIP", "notes.txt", "c.nes.bak",
                             ".secret.nes", "Bomber.nes", "nes", "x.sav"}) {
      std::ofstream(root / "games" / name) << "x";
    }
    // The link must be listed among the folders, which shows that the listing looks at what a link
    // points to.
    fs::create_directory_symlink(root / "games" / "arcade", root / "games" / "link to arcade");
  }
  ~FileBrowserTest() override { fs::remove_all(root); }

  // Folders get a trailing slash, so comparing one list of names checks both the order and the
  // kind of each entry.
  static std::vector<std::string> names(const FileBrowser& b) {
    std::vector<std::string> out;
    for (const FileBrowser::Entry& e : b.entries()) out.push_back(e.folder ? e.name + "/" : e.name);
    return out;
  }

  fs::path root;
};

TEST_F(FileBrowserTest, lists_the_parent_then_folders_then_openable_files_in_name_order) {
  FileBrowser browser((root / "games").string(), "/");
  EXPECT_EQ(browser.folder(), (root / "games").string());
  EXPECT_TRUE(browser.problem().empty());
  // The order ignores case: by byte value "Zelda stuff" would come before "arcade". "b.NES"
  // precedes "Bomber.nes" because a dot sorts before the letter o.
  const std::vector<std::string> want = {"../",          "arcade/",   "link to arcade/",
                                         "Zelda stuff/", "a.nes",     "b.NES",
                                         "Bomber.nes",   "Music.nsf", "pack.ZIP"};
  EXPECT_EQ(names(browser), want);
}

TEST_F(FileBrowserTest, a_folder_that_cannot_be_listed_starts_in_the_fallback_and_says_why) {
  FileBrowser browser((root / "gone").string(), (root / "games").string());
  EXPECT_EQ(browser.folder(), (root / "games").string());
  EXPECT_NE(browser.problem().find("gone"), std::string::npos) << browser.problem();
  // Entering a missing folder leaves the listing as it was.
  EXPECT_FALSE(browser.enter((root / "also gone").string()));
  EXPECT_EQ(browser.folder(), (root / "games").string());
  EXPECT_NE(browser.problem().find("also gone"), std::string::npos);
}

TEST_F(FileBrowserTest, typing_jumps_to_the_next_name_with_that_start_without_regard_to_case) {
  FileBrowser browser((root / "games").string(), "/");
  const auto selected_name = [&] { return browser.entries()[browser.selected()].name; };
  struct Step {
    const char* typed;
    const char* lands_on;
  };
  // The steps share one browser, so each starts from the selection the last one left. The third
  // "b" finds no later match and wraps round to "b.NES".
  const Step steps[] = {
      {"b", "b.NES"},       {"b", "Bomber.nes"}, {"b", "b.NES"},      // a lone letter walks on
      {"bo", "Bomber.nes"},                                           // a longer text narrows
      {"z", "Zelda stuff"}, {"M", "Music.nsf"},  {"q", "Music.nsf"},  // nothing: stays
  };
  for (const Step& step : steps) {
    browser.type(step.typed);
    EXPECT_EQ(selected_name(), step.lands_on) << "after typing " << step.typed;
  }
}

TEST_F(FileBrowserTest, opening_enters_folders_goes_up_to_the_folder_left_and_returns_files) {
  FileBrowser browser((root / "games").string(), "/");
  // Entry 0 is the parent, so the first folder is entry 1. activate returns a path only for a
  // file; for a folder it changes the listing and returns nothing.
  EXPECT_FALSE(browser.activate(1));  // arcade/
  EXPECT_EQ(browser.folder(), (root / "games" / "arcade").string());
  EXPECT_EQ(names(browser), std::vector<std::string>{"../"});
  EXPECT_FALSE(browser.activate(0));  // ..
  EXPECT_EQ(browser.folder(), (root / "games").string());
  // Going up selects the folder just left rather than the first entry.
  EXPECT_EQ(browser.entries()[browser.selected()].name, "arcade");
  // Counting from 0, the parent and three folders take 0 to 3 and "a.nes" takes 4, so 5 is
  // "b.NES".
  EXPECT_EQ(browser.activate(5), (root / "games" / "b.NES").string());
  // An index past the last entry opens nothing.
  EXPECT_FALSE(browser.activate(99));
  // The root has no parent entry.
  ASSERT_TRUE(browser.enter("/"));
  // The emptiness check comes first because front() needs at least one entry.
  EXPECT_TRUE(browser.entries().empty() || browser.entries().front().name != "..");
}

TEST_F(FileBrowserTest, a_palette_listing_shows_only_its_own_files) {
  // The capital ending must still match the ".pal" filter, while the game files drop out and the
  // folders stay.
  std::ofstream(root / "games" / "Warm.PAL") << "x";
  FileBrowser browser((root / "games").string(), "/", {".pal"});
  EXPECT_EQ(names(browser), (std::vector<std::string>{"../", "arcade/", "link to arcade/",
                                                      "Zelda stuff/", "Warm.PAL"}));
}

}  // namespace
