// The saved field lists: names as the save-state format spells them, in declaration order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ppu_test_rig.h"

namespace {

// Checks that the fields() visitors of the PPU records hand over their members under fixed names
// and in memory order. list_fields passes a FieldLister to the record, which calls it once per
// listed field; names and addresses land in two parallel vectors, so one index describes the same
// field in both. The addresses are compared inside list_fields, while the names go back to the
// test for comparison. A separate test covers the enum name tables.
struct FieldLister {
  std::vector<std::string> names;
  std::vector<const void*> addresses;
  // A template, so one visitor takes fields of different types. The field must come by reference:
  // the address of a copy would say nothing about its place in the record.
  template <class T>
  void operator()(std::string_view name, T& field) {
    names.emplace_back(name);
    addresses.push_back(&field);
  }
};

template <class R>
FieldLister list_fields(R& record) {
  FieldLister lister;
  record.fields(lister);
  // Neighbouring pairs are enough, as rising addresses chain. The comparison is strict, so a field
  // listed twice in a row fails too: offsets 0, 8, 8 fail at i = 2. With fewer than two fields the
  // loop does not run.
  for (size_t i = 1; i < lister.addresses.size(); ++i) {
    EXPECT_LT(lister.addresses[i - 1], lister.addresses[i])
        << lister.names[i] << " is listed out of declaration order";
  }
  return lister;
}

TEST(PpuFields, SavedFieldsInDeclarationOrder) {
  PpuRig rig;
  // Whole vectors are compared, so a renamed, added, dropped or moved entry in fields() fails
  // here.
  EXPECT_EQ(list_fields(rig.ppu).names, (std::vector<std::string>{"renderer",
                                                                  "v",
                                                                  "t",
                                                                  "x",
                                                                  "w",
                                                                  "ctrl",
                                                                  "mask",
                                                                  "mask_tmp",
                                                                  "mask_write_delay",
                                                                  "stat",
                                                                  "oam_addr",
                                                                  "data_buf",
                                                                  "palettes",
                                                                  "oam",
                                                                  "oam_sprite_limit",
                                                                  "scanline",
                                                                  "last_scanline",
                                                                  "cycle",
                                                                  "in_odd_frame",
                                                                  "nmi_tmp",
                                                                  "nmi_requested",
                                                                  "vblank_suppress",
                                                                  "nmi_suppress",
                                                                  "frame_ready"}));
  // The lister does not descend into nested records: "renderer" above and "data" here are single
  // names, so each inner record needs its own check.
  EXPECT_EQ(list_fields(rig.ppu.renderer).names,
            (std::vector<std::string>{"state", "data", "bg_fifo", "oam_tmp", "spr_scanline"}));
  EXPECT_EQ(list_fields(rig.ppu.renderer.data).names,
            (std::vector<std::string>{"tile_id", "palette_id", "tile_addr", "tile_plane0",
                                      "tile_plane1"}));
  // Only names and addresses are used, so the sprite's values do not matter.
  Sprite sprite;
  EXPECT_EQ(list_fields(sprite).names,
            (std::vector<std::string>{"index", "y", "tile_id", "palette_id", "priority",
                                      "flip_horizontal", "flip_vertical", "x"}));
  SpritePixel pixel;
  EXPECT_EQ(list_fields(pixel).names,
            (std::vector<std::string>{"pixel", "palette_id", "priority", "is_sprite0"}));
}

TEST(PpuFields, EnumVariantNames) {
  EXPECT_EQ(variant_names(WriteLatch{})[1], "SecondWrite");
  EXPECT_EQ(variant_names(WriteLatch{})[0], "FirstWrite");
  const auto steps = variant_names(FetchStep{});
  // Copied into a vector so that the comparison covers the number of names as well as their order.
  EXPECT_EQ(std::vector<std::string_view>(steps.begin(), steps.end()),
            (std::vector<std::string_view>{"Nametbl", "Attribute", "PtrnLow", "PtrnHigh"}));
  // Indexed by the enumerator's own value, which ties the name's position in the table to that
  // value.
  EXPECT_EQ(variant_names(SpritePriority::Behind)[size_t(SpritePriority::Behind)], "Behind");
}

}  // namespace
