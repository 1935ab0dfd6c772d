// Picture controls draw engine textures (atlas regions, whole pictures) where they belong,
// and the menu kit's id and tab choices are reported as they should be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/TabBar.h"
#include "engine/ui/TextureProgress.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/Theme.h"

using namespace engine;
using namespace uitest;

namespace {

// An 8 x 4 atlas of two 4 x 4 cells; every pixel tells where it came from.
Rgba8 atlasPixel(int x, int y) { return {uint8_t(20 + x * 28), uint8_t(30 + y * 60), uint8_t(x < 4 ? 90 : 220), 255}; }

// Fills the picture from atlasPixel, so a test can work out any expected colour from coordinates
// alone. Pixel (4, 0), the first of the right cell, is (132, 30, 220). The largest values, 216 at
// x = 7 and 210 at y = 3, still fit a byte, so no two pixels share a colour.
TexturePtr atlas() {
  Image img(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) img.setPixel(x, y, atlasPixel(x, y));
  return Texture::make(std::move(img), "atlas");
}

TexturePtr solid(int w, int h, Rgba8 c) { return Texture::make(Image(w, h, c)); }

// Opaque, because render() clears with alpha 255 and pixels are compared with alpha included.
const Rgba8 kBlack{0, 0, 0, 255};

// The whole screen drawn by the software renderer into a black picture.
Image render(UiFixture& f, int w, int h) {
  // Runs the frame itself, so callers that do not need positions earlier can set their rects and
  // render straight away.
  f.frame();
  // On a little-endian machine this packed format lies in memory as r, g, b, a, the order the rows
  // are copied in below.
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  Image out(w, h);
  {
    // The inner block ends the Canvas before the renderer it draws with is destroyed. The flush
    // inside it makes queued drawing reach the surface before the rows are copied.
    Canvas canvas(r);
    f.tree.render(canvas);
    SDL_RenderFlush(r);
    // Copied row by row, since a surface row may be longer than w * 4 bytes while the picture's
    // rows follow each other without gaps.
    for (int y = 0; y < h; ++y)
      std::memcpy(out.data() + size_t(y) * size_t(w) * 4, static_cast<const uint8_t*>(surf->pixels) + size_t(y) * size_t(surf->pitch),
                  size_t(w) * 4);
  }
  // Comes before the renderer is destroyed, because that call frees the textures made with it.
  f.ui->theme().releaseTextures();
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surf);
  return out;
}

std::string str(Rgba8 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

// Does the block at `at` show atlas region `src` scaled to `size` (whole-number scales)?
bool showsRegion(const Image& img, Vec2i at, Rect2i src, Vec2i size) {
  // Each drawn pixel is traced back to its source by integer division: with a 4 wide region drawn
  // 8 wide, x = 5 comes from column 2. This matches nearest sampling at whole-number scales, so
  // other sizes are not for this helper.
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x)
      if (img.pixel(at.x + x, at.y + y) !=
          atlasPixel(src.position.x + x * src.size.x / size.x, src.position.y + y * src.size.y / size.y))
        return false;
  return true;
}

}  // namespace

TEST(TextureRectDraw, RegionLandsWhereStretchModeAndFlipsSay) {
  // The right cell is used so that a read across its left edge would bring in colours of the other
  // cell, whose blue is 90 instead of 220.
  const Rect2i cell{4, 0, 4, 4};
  // Where the region ends up inside the control; tiles repeat it unscaled from the corner.
  struct Case {
    const char* what;
    StretchMode mode;
    bool flipH, flipV;
    Vec2 controlSize;
    Rect2i dst;  // in control coordinates; unused for Tile
  };
  // Centred positions round down: a 4 x 4 picture in 10 x 9 starts at (3, 2), as 2.5 becomes 2.
  // Keeping the aspect takes the smaller scale: 8 x 12 allows 2 across and 3 down, so the picture
  // is 8 x 8. In 12 x 8 it is also 8 x 8, with 2 pixels free on each side.
  const Case cases[] = {
      {"scale", StretchMode::Scale, false, false, {8, 8}, {0, 0, 8, 8}},
      {"scale flipped h", StretchMode::Scale, true, false, {8, 8}, {0, 0, 8, 8}},
      {"scale flipped v", StretchMode::Scale, false, true, {8, 8}, {0, 0, 8, 8}},
      {"scale flipped both", StretchMode::Scale, true, true, {8, 12}, {0, 0, 8, 12}},
      {"keep", StretchMode::Keep, false, false, {10, 10}, {0, 0, 4, 4}},
      {"keep centred", StretchMode::KeepCentered, true, false, {10, 9}, {3, 2, 4, 4}},
      {"keep aspect", StretchMode::KeepAspect, false, false, {8, 12}, {0, 0, 8, 8}},
      {"keep aspect centred", StretchMode::KeepAspectCentered, false, true, {12, 8}, {2, 0, 8, 8}},
      {"tile", StretchMode::Tile, false, false, {10, 6}, {}},
      {"tile flipped", StretchMode::Tile, true, true, {10, 6}, {}},
  };
  const Vec2i at{6, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiFixture f;
    f.tree.setViewportSize({24, 24});
    auto* tr = f.layer->makeChild<TextureRect>("Pic", TextureRegion{atlas(), cell});
    tr->setStretchMode(c.mode);
    tr->setFlip(c.flipH, c.flipV);
    tr->setExpand(true);
    tr->setRect({at.toVec2(), c.controlSize});
    Image img = render(f, 24, 24);
    int wrong = 0;
    // The whole screen is checked and not just the control, so drawing outside the rect fails as
    // well.
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        int u = x - at.x, v = y - at.y;
        std::optional<Vec2i> src;  // position inside the cell, before flips
        if (c.mode == StretchMode::Tile) {
          // Tiles start at the control's corner and are cut at its far edges: across 10 pixels
          // there are two full tiles and then two columns of a third.
          if (u >= 0 && v >= 0 && u < int(c.controlSize.x) && v < int(c.controlSize.y)) src = Vec2i{u % 4, v % 4};
        } else if (c.dst.hasPoint({u, v})) {
          // Example for "keep aspect centred": u = 7 with dst starting at 2 and 8 wide gives (7 -
          // 2) * 4 / 8 = column 2.
          src = Vec2i{(u - c.dst.position.x) * 4 / c.dst.size.x, (v - c.dst.position.y) * 4 / c.dst.size.y};
        }
        Rgba8 want = kBlack;
        // A flip mirrors inside the 4 pixel cell, 3 - src, and not across the control, so every
        // tile is mirrored in place. The 4 added to x leads to the right cell of the atlas.
        if (src) want = atlasPixel(4 + (c.flipH ? 3 - src->x : src->x), c.flipV ? 3 - src->y : src->y);
        // The counter goes up just for pixels that differ, since && skips it otherwise. The first
        // three are described and the rest counted, so a shifted picture does not flood the log.
        if (img.pixel(x, y) != want && wrong++ < 3)
          ADD_FAILURE() << "at " << x << "," << y << " got " << str(img.pixel(x, y)) << " want " << str(want);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(TextureRectDraw, MinimumSizeFollowsTheRegionUnlessExpand) {
  TexturePtr tex = atlas();
  struct Case {
    TextureRegion pic;
    bool expand;
    Vec2 want;
  };
  // A region reaching past the picture is cut to what exists: {6, 2, 4, 4} in 8 x 4 leaves 2 x 2,
  // and one starting at x = 20 leaves nothing. With expand set, or without a texture, the minimum
  // is zero.
  const Case cases[] = {
      {{tex, {4, 0, 4, 4}}, false, {4, 4}},
      {{tex, {}}, false, {8, 4}},  // empty region: the whole picture
      {TextureRegion::whole(tex), false, {8, 4}},
      {{tex, {6, 2, 4, 4}}, false, {2, 2}},  // cut at the picture's edges
      {{tex, {20, 0, 4, 4}}, false, {0, 0}},
      {{tex, {4, 0, 4, 4}}, true, {0, 0}},
      {{}, false, {0, 0}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The control is in no tree and no frame is run, so the minimum must come from its picture and
    // expand setting directly.
    TextureRect tr;
    tr.setTexture(cases[i].pic);
    tr.setExpand(cases[i].expand);
    EXPECT_EQ(tr.contentMinimumSize(), cases[i].want) << "case " << i;
  }
  // A region outside the picture draws nothing rather than smeared border pixels.
  UiFixture f;
  f.tree.setViewportSize({16, 16});
  auto* tr = f.layer->makeChild<TextureRect>("Pic", TextureRegion{tex, {20, 0, 4, 4}});
  tr->setRect({0, 0, 8, 8});
  Image img = render(f, 16, 16);
  EXPECT_EQ(img.pixel(3, 3), kBlack);
}

TEST(TextureProgressDraw, FillsTheClampedFractionInEveryFillMode) {
  const Rgba8 blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  // The frame drawn over everything: a white border around a clear middle.
  Image frame(8, 8, Rgba8{0, 0, 0, 0});
  // Rows 0 and 7 become white over their full width; rows 1 to 6 stay clear from edge to edge, so
  // the fill can be checked there in all four directions.
  for (int i = 0; i < 8; ++i) {
    frame.setPixel(i, 0, white);
    frame.setPixel(i, 7, white);
  }
  TexturePtr over = Texture::make(std::move(frame));
  const FillMode modes[] = {FillMode::LeftToRight, FillMode::RightToLeft, FillMode::TopToBottom, FillMode::BottomToTop};
  struct Value {
    double value;
    int filled;  // pixels of the 8 along the fill
  };
  // Values outside 0 to 100 are taken as the nearest end: -30 fills nothing and 250 fills all 8.
  // In between, 25 is a quarter of 8, so 2 pixels.
  const Value values[] = {{0, 0}, {25, 2}, {50, 4}, {100, 8}, {-30, 0}, {250, 8}};
  const Vec2i at{4, 4};
  for (FillMode mode : modes)
    for (const Value& val : values) {
      SCOPED_TRACE("mode " + std::to_string(int(mode)) + " value " + std::to_string(val.value));
      UiFixture f;
      f.tree.setViewportSize({16, 16});
      auto* bar = f.layer->makeChild<TextureProgress>("Bar");
      // A single blue pixel is stretched over the whole control, so any part not filled must show
      // blue.
      bar->setUnder(TextureRegion::whole(solid(1, 1, blue)));
      bar->setProgress({atlas(), {4, 0, 4, 4}});
      bar->setOver({over});
      bar->setFillMode(mode);
      bar->setValue(val.value);
      bar->setRect({at.toVec2(), {8, 8}});
      Image img = render(f, 16, 16);
      int wrong = 0;
      for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
          // Modes that start at the far edge count from there: at 25, RightToLeft fills u = 6 and
          // 7. The expected colour then follows the drawing order: white where the frame is, else
          // the progress picture where filled, else blue. The 4 x 4 cell covers 8 x 8, so u = 6
          // shows cell column 3 whichever side the fill starts from.
          bool filled = mode == FillMode::LeftToRight   ? u < val.filled
                        : mode == FillMode::RightToLeft ? u >= 8 - val.filled
                        : mode == FillMode::TopToBottom ? v < val.filled
                                                        : v >= 8 - val.filled;
          // The progress picture is cut, not squeezed: each pixel keeps its place.
          Rgba8 want = v == 0 || v == 7 ? white : filled ? atlasPixel(4 + u / 2, v / 2) : blue;
          if (img.pixel(at.x + u, at.y + v) != want && wrong++ < 3)
            ADD_FAILURE() << "at " << u << "," << v << " got " << str(img.pixel(at.x + u, at.y + v)) << " want "
                          << str(want);
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(img.pixel(at.x + 9, at.y + 3), kBlack) << "drawn outside the control";
    }
}

TEST(TextureProgressDraw, TintsMultiplyTheirPictures) {
  UiFixture f;
  f.tree.setViewportSize({16, 16});
  auto* bar = f.layer->makeChild<TextureProgress>("Bar");
  bar->setUnder({solid(2, 2, {200, 200, 200, 255})});
  bar->setProgress({solid(2, 2, {200, 200, 200, 255})});
  // The first tint is for the picture under the bar, the second for the progress picture. At 50
  // the left 4 of 8 columns are filled, so x = 1 shows 200 grey times green and x = 6 the same
  // grey times red.
  bar->setTint({1, 0, 0, 1}, {0, 1, 0, 1});
  bar->setValue(50);
  bar->setRect({0, 0, 8, 4});
  EXPECT_EQ(bar->contentMinimumSize(), Vec2(2, 2));
  Image img = render(f, 16, 16);
  EXPECT_EQ(img.pixel(1, 1), (Rgba8{0, 200, 0, 255}));
  EXPECT_EQ(img.pixel(6, 1), (Rgba8{200, 0, 0, 255}));
}

TEST(PictureIcons, ButtonShowsItsIconRegionCentred) {
  TexturePtr tex = atlas();
  struct Case {
    const char* what;
    TextureRegion icon;
    Vec2 iconSize;
    Rect2i src;
    Vec2i drawn;
  };
  // An empty icon size means the region's own size, 4 x 4 or 8 x 4 here; {8, 8} draws the 4 x 4
  // cell at twice its size.
  const Case cases[] = {
      {"atlas cell", {tex, {4, 0, 4, 4}}, {}, {4, 0, 4, 4}, {4, 4}},
      {"whole picture", TextureRegion::whole(tex), {}, {0, 0, 8, 4}, {8, 4}},
      {"cell drawn larger", {tex, {0, 0, 4, 4}}, {8, 8}, {0, 0, 4, 4}, {8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiFixture f;
    f.tree.setViewportSize({48, 40});
    auto* b = f.layer->makeChild<Button>("B", "");
    b->setIcon(c.icon);
    b->setIconSize(c.iconSize);
    // The content margin counts on both sides, so the minimum is the drawn icon plus twice the
    // margin each way. The label is empty and adds nothing.
    const Vec2 pad{2 * b->style(ButtonState::Normal).contentMargin, 2 * b->style(ButtonState::Normal).contentMargin};
    EXPECT_EQ(b->contentMinimumSize(), c.drawn.toVec2() + pad);
    b->setRect({10, 10, 24, 16});
    Image img = render(f, 48, 40);
    // Centred in the 24 x 16 button at (10, 10): a 4 x 4 icon starts at (20, 16) and an 8 x 8 one
    // at (18, 14).
    Vec2i at{10 + (24 - c.drawn.x) / 2, 10 + (16 - c.drawn.y) / 2};
    EXPECT_TRUE(showsRegion(img, at, c.src, c.drawn)) << "top left " << str(img.pixel(at.x, at.y));
  }
  // Without a texture there is no icon, whatever its size says.
  Button plain("P", "");
  plain.setIconSize({8, 8});
  // A region with a size but no texture does not count as an icon, so just the margins remain in
  // the minimum.
  plain.setIcon({nullptr, {0, 0, 4, 4}});
  float pad = 2 * plain.style(ButtonState::Normal).contentMargin;
  EXPECT_EQ(plain.contentMinimumSize(), Vec2(pad, pad));
}

TEST(PictureIcons, ItemListRowsShowTheirIcons) {
  TexturePtr tex = atlas();
  UiFixture f;
  f.tree.setViewportSize({64, 48});
  auto* list = f.layer->makeChild<ItemList>("List");
  list->addItem("cell", {tex, {4, 0, 4, 4}});
  list->addItem("plain");
  list->addItem("whole", TextureRegion::whole(tex));
  list->setRect({0, 0, 64, 48});
  Image img = render(f, 64, 48);
  const float rh = list->rowHeight();
  // Rows start 2 below the top; the icon sits 3 in and 1 down.
  EXPECT_TRUE(showsRegion(img, {3, 3}, {4, 0, 4, 4}, {4, 4}));
  // The third row begins two row heights below the first. The row height comes from the list, so
  // the check does not depend on the font.
  EXPECT_TRUE(showsRegion(img, {3, 3 + int(2 * rh)}, {0, 0, 8, 4}, {8, 4}));
  ASSERT_NE(list->item(1), nullptr);
  EXPECT_FALSE(list->item(1)->icon);
  // showsRegion is false as soon as one pixel differs, so this says that the left cell's picture
  // is not there, not that the row is blank.
  EXPECT_FALSE(showsRegion(img, {3, 3 + int(rh)}, {0, 0, 4, 4}, {4, 4}));
}

TEST(MenuButtonChoice, ChoosingAnItemEmitsItsId) {
  // Items without an id take their index.
  struct Case {
    size_t index;
    int id;
  };
  // The third item is added with id -1, which means none, so its index 2 is reported.
  const Case cases[] = {{0, 7}, {1, 3}, {2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    UiFixture f;
    auto* mb = f.layer->makeChild<MenuButton>("Menu", "Menu");
    mb->setTranslate(false);
    mb->addItem("Seven", 7, false);
    mb->addItem("Three", 3, false);
    mb->addItem("Plain", -1, false);
    mb->setRect({10, 10, 60, 16});
    std::vector<int> ids;
    mb->onIdPressed.connect([&](int id) { ids.push_back(id); });
    // The click needs a screen position, so the button must be laid out first. The frame after the
    // menu opens does the same for its items.
    f.frame();
    f.click(mb->screenRect().center());
    ASSERT_NE(mb->menu(), nullptr);
    EXPECT_EQ(mb->menu()->itemCount(), 3u);
    f.frame();
    Button* item = mb->menu()->itemButton(c.index);
    ASSERT_NE(item, nullptr);
    f.click(item->screenRect().center());
    // Comparing the whole list also shows that the id was reported exactly once.
    EXPECT_EQ(ids, std::vector<int>{c.id});
    // The menu is checked for being gone only after another frame has run, not directly after the
    // click.
    f.frame();
    EXPECT_EQ(mb->menu(), nullptr);
  }
  // No items, no menu.
  UiFixture f;
  auto* empty = f.layer->makeChild<MenuButton>("Empty", "Empty");
  f.frame();
  empty->press();
  EXPECT_EQ(empty->menu(), nullptr);
}

TEST(TabBarChoice, TabsByNameAndQuietCurrentTab) {
  UiFixture f;
  auto* bar = f.layer->makeChild<TabBar>("Tabs");
  bar->setTabs({"Blocks", "Machines", "Items"});
  for (Card* c : bar->cards()) c->setTranslate(false);
  bar->setRect({0, 0, 200, 16});
  std::vector<std::string> pressed, changed;
  // The check inside the handler runs on every report, from code and from a click alike.
  bar->onCardPressed.connect([&](const std::string& n, const Json& d) {
    pressed.push_back(n);
    EXPECT_EQ(d, Json(n)) << "a tab's data is its name";
  });
  bar->onTabChanged.connect([&](const std::string& n, const Json&) { changed.push_back(n); });
  f.frame();
  EXPECT_EQ(bar->tabCount(), 3u);
  EXPECT_EQ(bar->currentTab(), "");

  // Unlike setCurrentTab, selecting by name acts like a press: it fires both onCardPressed and
  // onTabChanged.
  EXPECT_TRUE(bar->selectTabByName("Machines"));
  EXPECT_EQ(bar->currentTab(), "Machines");
  EXPECT_TRUE(bar->isTabSelected("Machines"));
  EXPECT_EQ(pressed, std::vector<std::string>{"Machines"});
  EXPECT_EQ(changed, std::vector<std::string>{"Machines"});

  // An unknown name returns false and leaves the current tab alone; the later list checks show
  // that it was not reported either.
  EXPECT_FALSE(bar->selectTabByName("Nowhere"));
  EXPECT_EQ(bar->currentTab(), "Machines");

  // Set from code: chosen and drawn pressed, nobody told.
  bar->setCurrentTab("Items");
  EXPECT_EQ(bar->currentTab(), "Items");
  EXPECT_EQ(pressed.size(), 1u);
  EXPECT_EQ(changed.size(), 1u);
  for (Card* c : bar->cards()) EXPECT_EQ(c->isPressed(), c->name() == "Items") << c->name();
  // setCurrentTab also ignores a name that no tab has, instead of clearing the choice.
  bar->setCurrentTab("Nowhere");
  EXPECT_EQ(bar->currentTab(), "Items");

  // A click on a tab reports it like selectTabByName.
  f.frame();
  f.click(bar->findByName("Blocks")->screenRect().center());
  EXPECT_EQ(bar->currentTab(), "Blocks");
  // "Items" is missing from both lists although it was current in between, because setCurrentTab
  // told nobody.
  EXPECT_EQ(pressed, (std::vector<std::string>{"Machines", "Blocks"}));
  EXPECT_EQ(changed, (std::vector<std::string>{"Machines", "Blocks"}));
}
