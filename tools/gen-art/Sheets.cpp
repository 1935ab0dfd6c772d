// Icon sheets, the prompt-icon sheet, the sky pictures, HUD images and the HUD font.
#include <functional>
#include <sstream>

#include "Art.h"
#include "Font.h"
#include "Icons.h"

namespace art {
namespace {

// Paints the icon, marker, achievement, prompt, sky and HUD pictures in code, saves them as PNG
// files under the given resource directory and adds a Markdown description of them to a shared
// Doc. A sheet starts as a blank Pixmap, small painters are called with the top left pixel of
// their cell, and the finished Pixmap goes to savePng. Table rows are collected next to the
// drawing, so a cell's position and its documentation come from the same values. The writers do
// not depend on each other's pictures, but the order in which they are called sets the order of
// the sections in the Doc. A failed save makes a writer return false without stopping the rest of
// its work.
const RGBA kInk = rgb(0x1a1418);

using Painter = std::function<void(Pixmap&, int x, int y)>;
// One entry of a sheet. The coordinates count cells, not pixels, so the sheet loop multiplies them
// by its cell size before calling the painter. The painter may be null when an entry is needed for
// the table alone, as the achievements do; such a list must not be run through a paint loop.
struct Cell {
  int cx, cy;
  std::string name;
  Painter paint;
};

// Builds the two-column Markdown table in the order of the vector. Names go in unescaped, so a
// name must not contain a vertical bar or a line break, which would split its row. An empty list
// still gives the header.
std::string cellTable(const std::vector<Cell>& cells, const std::string& what) {
  std::ostringstream md;
  md << "| cell | " << what << " |\n|---|---|\n";
  for (const auto& c : cells) md << "| (" << c.cx << "," << c.cy << ") | " << c.name << " |\n";
  md << "\n";
  return md.str();
}

// A block icon: a lump of the block's colour, ores with specks, special blocks drawn.
Painter blockIcon(const std::string& block, int size) {
  // The name and size are captured by value because the painter is stored in a Cell and runs long
  // after the caller's strings are gone.
  return [block, size](Pixmap& p, int x, int y) {
    // The margin keeps room around the lump: a size of 16 gives a margin of 2 and a 12 pixel lump,
    // a size of 8 a margin of 1 and 6 pixels.
    int o = size >= 16 ? 2 : 1, s = size - 2 * o;
    RGBA c = blockColor(block);
    // The seed depends on the name's length and first letter alone, which keeps the icon the same
    // from run to run. Names that agree in both share a seed: rock_soft and rock_hard both have 9
    // letters and start with r, so colour is what tells them apart.
    uint32_t seed = hash3(int(block.size()), int(block[0]), 5);
    // The two gems must be tested before the general prefix, since their names also begin with
    // ore_ and would otherwise be drawn as nuggets.
    if (block == "ore_crystal" || block == "ore_emerald") return iconGem(p, x + o, y + o, s, c);
    if (block.rfind("ore_", 0) == 0) return iconNugget(p, x + o, y + o, s, rgb(0x7a7570), c, seed);
    iconChunk(p, x + o, y + o, s, c, seed);
  };
}

Painter picture(const std::string& name) {
  return [name](Pixmap& p, int x, int y) { iconPicture(p, x, y, name); };
}

}  // namespace

// Writes three sheets, each in its own scope with its own cell list and Pixmap. The result gathers
// all three saves, and a sheet's description is added whether or not its save worked.
bool writeIconSheets(const std::string& res, Doc& doc) {
  bool ok = true;
  // "icons": 16 x 16 cells.
  {
    std::vector<Cell> cells;
    const char* blocks[] = {"rock_soft", "rock", "rock_hard", "rock_dense", "dirt", "sand", "sandstone", "snow",
                            "ice", "permafrost", "ash", "basalt", "ore_coal", "ore_copper", "ore_iron", "ore_gold",
                            "ore_crystal", "ore_emerald", "loot_crate", "explosive", "rock_falling", "spawner_nest"};
    // Running index that fills the sheet row by row. It carries on through the placed blocks
    // below, so adding or moving a name here shifts the cells after it. The 22 names take indices
    // 0 to 21, so ore_crystal at 16 lands in cell (0,1).
    int i = 0;
    for (const char* b : blocks) {
      cells.push_back({i % 16, i / 16, std::string("block ") + b, blockIcon(b, 16)});
      ++i;
    }
    // Makes a Cell from an 8 x 8 character picture. Its position is a placeholder that the loop
    // over the finished list fills in. The palette is copied into the painter, but the art is kept
    // as a bare pointer, so it must be a string literal or something else that outlives the
    // painter.
    auto tile = [](const char* name, const char* art, std::vector<PaletteEntry> pal) {
      return Cell{0, 0, name, [art, pal](Pixmap& p, int x, int y) {
                    // Placed blocks: their tile picture doubled, framed.
                    Pixmap t(8, 8);
                    drawAscii(t, 0, 0, art, pal);
                    // Stretches 8 pixels to 12 by nearest neighbour: k * 2 / 3 gives 0, 0, 1, 2,
                    // 2, 3, 4, 4, 5, 6, 6, 7, so even source pixels appear twice and odd ones
                    // once. Art for these tiles should bear that uneven widening.
                    for (int j = 0; j < 12; ++j)
                      for (int k = 0; k < 12; ++k) p.set(x + 2 + k, y + 2 + j, t.get(k * 2 / 3, j * 2 / 3));
                    // The outlined area covers pixels 1 to 14, one more on each side than the
                    // picture at 2 to 13, and still leaves a free pixel at the cell's edge.
                    p.outline(x + 1, y + 1, 14, 14, kInk);
                  }};
    };
    std::vector<PaletteEntry> metal = {{'k', rgb(0x1e2228)}, {'d', rgb(0x4a5260)}, {'m', rgb(0x7a8494)},
                                       {'l', rgb(0xaab4c4)}, {'w', rgb(0xdce4ee)}, {'y', rgb(0xf0c030)},
                                       {'b', rgb(0x8a6a44)}, {'B', rgb(0x5a4228)}, {'c', rgb(0xb08a58)},
                                       {'g', rgb(0x6a7060)}, {'G', rgb(0x4a5044)}, {'h', rgb(0x8a907e)},
                                       {'R', rgb(0xff4a3a)}};
    // The eight placed blocks continue at index 22, which is cell (6,1), and end at index 29, cell
    // (13,1). Indices up to 47 are free before the flow would run into the fixed stat row.
    std::vector<Cell> built = {
        tile("block block_polished", "wllllllm|lmmmmmmd|lmmmmlmd|lmmmlmmd|lmmlmmmd|lmlmmmmd|lmmmmmmd|mddddddk", metal),
        tile("block wall_box", "BccccccB|cBbbbbBc|cbBbbBbc|cbbBBbbc|cbbBBbbc|cbBbbBbc|cBbbbbBc|BccccccB", metal),
        tile("block wall_grill", "mlmlmlml|l.d.d.dm|m.d.d.dl|l.d.d.dm|m.d.d.dl|l.d.d.dm|m.d.d.dl|dmdmdmdk", metal),
        tile("block bunker_wall", "hhhhhhhg|hggggggG|hgkggkgG|hggggggG|hggggggG|hgkggkgG|hggggggG|gGGGGGGG", metal),
        tile("block bunker_floor", "ykykykyk|kykykykd|lmmmmmmd|mlmmlmmd|mmmmmmmd|lmmlmmld|mmmmmmmd|dddddddk", metal),
        tile("block blastdoor_1", "dddddddd|dyykkyyd|dykkyykd|dkkyykkd|dmmmmmmd|dlmRmmld|dmmmmmmd|kkkkkkkk", metal),
        tile("block spikes", "........|.l...l..|.l...l..|lml.lml.|lml.lml.|mdmlmdml|mdmmmdmm|dddddddd", metal),
        tile("block proximity_mine", "........|........|...mmm..|..mlRlm.|..mdmdm.|...ddd..|........|........", metal),
    };
    for (auto& c : built) {
      c.cx = i % 16;
      c.cy = i / 16;
      cells.push_back(c);
      ++i;
    }
    // Stats (row 3) and actions (row 4), equipment (row 5).
    auto at = [&](int cx, int cy, std::string name, Painter p) { cells.push_back({cx, cy, std::move(name), std::move(p)}); };
    at(0, 3, "stat health", [](Pixmap& p, int x, int y) { iconHeart(p, x + 2, y + 2, 12, rgb(0xe04a4a)); });
    at(1, 3, "stat fuel", [](Pixmap& p, int x, int y) { iconDrop(p, x + 2, y + 1, 12, rgb(0xf0a030)); });
    at(2, 3, "stat money (and block money)", [](Pixmap& p, int x, int y) { iconCoin(p, x + 2, y + 2, 12); });
    at(3, 3, "stat resist", [](Pixmap& p, int x, int y) { iconShield(p, x + 1, y + 1, 14, rgb(0x4a9ae8)); });
    at(4, 3, "stat max_health", [](Pixmap& p, int x, int y) {
      iconHeart(p, x + 2, y + 2, 12, rgb(0xe04a4a));
      // The small plus marks a maximum rather than a current value. It is drawn after the heart
      // and covers columns 10 to 12 and rows 0 to 2 of the cell.
      drawAscii(p, x + 10, y + 0, ".k.|kwk|.k.", {{'k', kInk}, {'w', rgb(0xffffff)}});
    });
    at(5, 3, "stat max_fuel", [](Pixmap& p, int x, int y) {
      iconDrop(p, x + 2, y + 1, 12, rgb(0xf0a030));
      drawAscii(p, x + 10, y + 0, ".k.|kwk|.k.", {{'k', kInk}, {'w', rgb(0xffffff)}});
    });
    at(6, 3, "stat depth", [](Pixmap& p, int x, int y) { iconArrowDown(p, x + 2, y + 1, 12, rgb(0x70c0f0)); });
    at(7, 3, "stat kills", picture("skull"));
    at(8, 3, "stat blocks_mined", picture("pickaxe"));
    at(9, 3, "stat money_earnt", [](Pixmap& p, int x, int y) {
      iconCoin(p, x + 1, y + 4, 10);
      // The second coin is painted over the first, 4 pixels to the right and 3 up, which makes a
      // stack.
      iconCoin(p, x + 5, y + 1, 10);
    });
    // Picture names, paired by index with the labels in the next array. Both need the same order
    // and the 8 entries that the loop reads; the two differ because a picture shows a thing and
    // the label an action, as with box_in for store.
    const char* actions[] = {"wrench", "hammer", "flask", "box_in", "rocket", "house", "cross", "trophy"};
    const char* actionNames[] = {"action repair", "action build", "action research", "action store",
                                 "action launch", "action set_home", "action remove", "action win"};
    for (int k = 0; k < 8; ++k) at(k, 4, actionNames[k], picture(actions[k]));
    at(8, 4, "action construct", [](Pixmap& p, int x, int y) { iconGear(p, x + 2, y + 2, 12, rgb(0xa0a8b8)); });
    at(9, 4, "action sell", [](Pixmap& p, int x, int y) {
      iconCoin(p, x + 2, y + 2, 12);
      drawAscii(p, x + 9, y + 9, "..k..|.kgk.|kgggk|.kgk.|.kgk.|.kkk.", {{'k', kInk}, {'g', rgb(0x6cc24a)}});
    });
    const char* equip[] = {"drill", "blaster", "bomb", "jetpack", "lamp", "scanner", "lock", "bag"};
    for (int k = 0; k < 8; ++k) at(k, 5, std::string("equipment ") + equip[k], picture(equip[k]));
    // Build tool cards (row 6): the removal tools carry a red cross over what they take away.
    auto crossed = [](Painter under) {
      // Wraps another painter and keeps its own copy of it. The wrapped picture is drawn first, so
      // the cross at columns and rows 9 to 13 ends up on top.
      return [under](Pixmap& p, int x, int y) {
        under(p, x, y);
        drawAscii(p, x + 9, y + 9, "kk.kk|kRkRk|.kRk.|kRkRk|kk.kk", {{'k', kInk}, {'R', rgb(0xff4a3a)}});
      };
    };
    at(0, 6, "trade build_remove_block", crossed([](Pixmap& p, int x, int y) {
         iconChunk(p, x + 1, y + 1, 12, blockColor("rock"), 0x6b10c);
       }));
    at(1, 6, "trade build_remove_machine", crossed([](Pixmap& p, int x, int y) {
         iconGear(p, x + 1, y + 1, 12, rgb(0xa0a8b8));
       }));
    at(2, 6, "trade build_remove_module", crossed([](Pixmap& p, int x, int y) {
         // A module casing with its socket, as it sits in a slot.
         p.fill(x + 2, y + 2, 10, 10, rgb(0x6a7484));
         // These fills rely on their order, each covering part of the one before: a light top row,
         // a dark bottom row, the dark socket at pixels 4 to 9, then the yellow strip inside it.
         p.fill(x + 2, y + 2, 10, 1, rgb(0xaab4c4));
         p.fill(x + 2, y + 11, 10, 1, rgb(0x3e4654));
         p.fill(x + 4, y + 4, 6, 6, kInk);
         p.fill(x + 5, y + 5, 4, 2, rgb(0xf8d850));
         p.outline(x + 1, y + 1, 12, 12, kInk);
       }));
    at(3, 6, "equipment construction_tool", [](Pixmap& p, int x, int y) {
      iconPicture(p, x, y, "hammer");
      drawAscii(p, x + 10, y + 1, ".yy.|yyyy|yyyy|.yy.", {{'y', rgb(0xf0c030)}});
    });

    // Room for 16 x 8 cells of 16 pixels. Rows 2 and 7 stay blank.
    Pixmap sheet(256, 128);
    // Painters receive just their top left corner, not a clipped area, so each has to keep within
    // 16 pixels by itself or it would paint into its neighbour.
    for (auto& c : cells) c.paint(sheet, c.cx * 16, c.cy * 16);
    ok &= savePng(sheet, res + "/sheets/icons.png");
    doc.add("### Sheet \"icons\": res/sheets/icons.png\n\n256 x 128 pixels, `tile_count` (16, 8): cells of 16 x 16."
            " Block icons (`icon`), stat icons, trade and equipment icons.\n\n" +
            cellTable(cells, "icon"));
  }
  // "dynamic_tiles": 8 x 8 cells; debris fragments (`small_icons`) and map markers.
  {
    std::vector<Cell> cells;
    // Order matters here: each name owns four neighbouring cells, so entry k starts at column (k %
    // 4) * 4 of row k / 4. Money is entry 20 and starts at cell (0,5). The 22 names fill 88 cells
    // and end in row 5, well above the markers in row 11.
    const char* drops[] = {"rock_soft", "rock", "rock_hard", "rock_dense", "dirt", "sand", "sandstone", "snow",
                           "ice", "permafrost", "ash", "basalt", "ore_coal", "ore_copper", "ore_iron", "ore_gold",
                           "ore_crystal", "ore_emerald", "loot_crate", "rock_falling", "money", "spawner_nest"};
    int k = 0;
    for (const char* d : drops) {
      for (int v = 0; v < 4; ++v) {
        std::string b = d;
        Painter paint;
        if (b == "money") {
          // The four variants place the same coin at offsets (1,1), (2,1), (1,2) and (2,2), so a
          // heap of drops does not look stamped.
          paint = [v](Pixmap& p, int x, int y) { iconCoin(p, x + 1 + v % 2, y + 1 + v / 2 % 2, 5); };
        } else if (b == "ore_crystal" || b == "ore_emerald") {
          // Odd variants are moved right by one and drawn 4 pixels in size instead of 5, which
          // keeps them inside the 8 x 8 cell; variants 2 and 3 also sit one pixel lower.
          paint = [b, v](Pixmap& p, int x, int y) { iconGem(p, x + 1 + v % 2, y + 1 + (v / 2), 5 - v % 2, blockColor(b)); };
        } else if (b.rfind("ore_", 0) == 0) {
          paint = [b, v](Pixmap& p, int x, int y) {
            // The seed uses the variant but not the block, so the ores drawn here share four seeds
            // and differ in the colour of their specks.
            iconNugget(p, x + 1, y + 1, 6 - v % 2, rgb(0x6a6560), blockColor(b), hash3(v, 3, 77));
          };
        } else if (b == "loot_crate") {
          paint = [v](Pixmap& p, int x, int y) {
            // Only the horizontal shift depends on the variant, so fragments 1 and 3 are the same
            // picture, as are 2 and 4.
            drawAscii(p, x + 1 + v % 2, y + 2, "kkkkk|kcYck|kyyyk|kbbbk|kkkkk",
                      {{'k', kInk}, {'c', rgb(0xc89a5a)}, {'Y', rgb(0xa07a20)}, {'y', rgb(0xf0c040)}, {'b', rgb(0x6a4422)}});
          };
        } else {
          paint = [b, v](Pixmap& p, int x, int y) {
            // Odd variants sit one pixel lower, and variant 2 alone is 5 pixels in size instead of
            // 6. The lowest case starts at row 2 with 6 pixels and so ends on row 7, the last of
            // the cell. The seed mixes in the name's length, so dirt, sand and snow share their
            // seeds.
            iconChunk(p, x + 1, y + 1 + v % 2, 6 - (v % 3 == 2 ? 1 : 0), blockColor(b), hash3(v, int(b.size()), 99));
          };
        }
        // Flattens entry and variant into one cell number. For ore_iron, entry 14, variant 1 gives
        // 57, which is cell (9,3).
        int idx = k * 4 + v;
        cells.push_back({idx % 16, idx / 16, "fragment " + std::to_string(v + 1) + " of " + b, paint});
      }
      ++k;
    }
    // Adds a marker in the fixed row 11; the caller picks the column. The art and palette are
    // copied into the painter because they are used after this call has returned.
    auto marker = [&](int cx, std::string name, std::string art, std::vector<PaletteEntry> pal) {
      cells.push_back({cx, 11, std::move(name), [art, pal](Pixmap& p, int x, int y) { drawAscii(p, x, y, art, pal); }});
    };
    // One palette for all markers, so a letter means the same colour in each picture below.
    std::vector<PaletteEntry> mp = {{'k', kInk}, {'w', rgb(0xffffff)}, {'y', rgb(0xf8d050)}, {'g', rgb(0x6cc24a)},
                                    {'r', rgb(0xe04a3a)}, {'u', rgb(0x4a9ae8)}, {'o', rgb(0xf08a30)},
                                    {'p', rgb(0xb060d8)}, {'m', rgb(0x9098a8)}};
    // Markers are drawn with offset (-3, -4) (machines and creatures -3, -6): their point
    // of interest is pixel (3, 4) or (3, 6).
    marker(0, "marker machine", ".kkkkk..|kmmmmmk.|kmwmmmk.|kmmmmmk.|kmmmmmk.|.kkkkk..|........|........", mp);
    marker(1, "marker local player", "..kkk...|.kyyyk..|kyywyyk.|kyyyyyk.|.kyyyk..|..kyk...|...k....|........", mp);
    marker(2, "marker other player", "..kkk...|.kuuuk..|kuuwuuk.|kuuuuuk.|.kuuuk..|..kuk...|...k....|........", mp);
    marker(3, "marker backpack", "..kkk...|.kk.kk..|kooooook|kowoook.|koooook.|.kkkkk..|........|........", mp);
    marker(4, "marker home", "...k....|..krk...|.krrrk..|krrrrrk.|.kwwwk..|.kwkwk..|.kkkkk..|........", mp);
    marker(5, "marker furnace", ".kkkkk..|kmmmmmk.|kmkkkmk.|kmkokmk.|kmkykmk.|kmmmmmk.|.kkkkk..|........", mp);
    marker(6, "marker trader", "..kkk...|.kyyyk..|kyykyyk.|kykyyyk.|kyykyyk.|.kyyyk..|..kkk...|........", mp);
    marker(7, "marker space port", "...k....|..kwk...|..kwk...|.kwuwk..|.kwwwk..|kwkwkwk.|kk.o.kk.|...o....", mp);
    marker(8, "marker creature", "........|.k...k..|.kpkpk..|kpppppk.|kpwpwpk.|.kpppk..|..k.k...|........", mp);
    marker(9, "marker boss", "k.....k.|kk.k.kk.|krkrkrk.|krrrrrk.|krwrwrk.|.krrrk..|..k.k...|........", mp);
    marker(10, "marker loot", "........|.kkkkk..|kyyyyyk.|kkkkkkk.|kyykyyk.|kyyyyyk.|.kkkkk..|........", mp);
    marker(11, "marker target", "...k....|..krk...|.kr.rk..|kr.w.rk.|.kr.rk..|..krk...|...k....|........", mp);
    // The hose needs all 8 columns. The other markers leave the last column blank, which makes
    // column 3 their middle.
    marker(12, "marker fuel station", ".kkkk...|kooookk.|kowwokmk|koooko.k|koooko.k|koooko.k|kkkkkkkk|........", mp);

    // A square of 16 x 16 cells. The rows between the fragments and the markers, and those below
    // the markers, stay blank.
    Pixmap sheet(128, 128);
    for (auto& c : cells) c.paint(sheet, c.cx * 8, c.cy * 8);
    ok &= savePng(sheet, res + "/sheets/dynamic_tiles.png");
    doc.add("### Sheet \"dynamic_tiles\": res/sheets/dynamic_tiles.png\n\n128 x 128 pixels, `tile_count` (16, 16):"
            " cells of 8 x 8. This is the small-icon sheet of the drops (a block's `small_icons` are cells of it:"
            " debris fragments draw one 8 x 8 cell, and a machine's map marker reuses its trade block's first"
            " small icon here) and the map-marker sheet; (1,11) is the local player's marker.\n\n" +
            cellTable(cells, "picture"));
  }
  // "achievements": 32 x 32 medallions.
  {
    // The tier must be 0, 1 or 2, as it indexes both the rim colours and the tier names without a
    // check. The icon paints a 16 x 16 picture into the middle of the medallion.
    struct A { const char* name; int tier; Painter icon; };
    auto pic = [](const char* n) { return Painter([n](Pixmap& p, int x, int y) { iconPicture(p, x, y, n); }); };
    // An entry's place in this list is its cell, 8 to a row, so new ones belong at the end if
    // existing cells are to keep their meaning. The 24 entries fill three of the four rows. The
    // three depth entries share one arrow and are told apart by the rim.
    std::vector<A> list = {
        {"first_dig", 0, pic("pickaxe")},
        {"first_ore", 0, [](Pixmap& p, int x, int y) { iconNugget(p, x + 2, y + 2, 12, rgb(0x7a7570), rgb(0xe07a3a), 4); }},
        {"gold_found", 1, [](Pixmap& p, int x, int y) { iconNugget(p, x + 2, y + 2, 12, rgb(0x56607a), rgb(0xf0c040), 5); }},
        {"crystal_found", 2, [](Pixmap& p, int x, int y) { iconGem(p, x + 2, y + 2, 12, rgb(0x50e0f0)); }},
        {"depth_100", 0, [](Pixmap& p, int x, int y) { iconArrowDown(p, x + 2, y + 1, 12, rgb(0x70c0f0)); }},
        {"depth_500", 1, [](Pixmap& p, int x, int y) { iconArrowDown(p, x + 2, y + 1, 12, rgb(0x70c0f0)); }},
        {"depth_1000", 2, [](Pixmap& p, int x, int y) { iconArrowDown(p, x + 2, y + 1, 12, rgb(0x70c0f0)); }},
        {"first_build", 0, pic("hammer")},
        {"first_machine", 0, [](Pixmap& p, int x, int y) { iconGear(p, x + 2, y + 2, 12, rgb(0xa0a8b8)); }},
        {"first_trade", 0, [](Pixmap& p, int x, int y) { iconCoin(p, x + 2, y + 2, 12); }},
        {"rich", 2, [](Pixmap& p, int x, int y) { iconCoin(p, x + 1, y + 5, 10); iconCoin(p, x + 5, y + 1, 10); }},
        {"repair", 1, pic("wrench")},
        {"research", 1, pic("flask")},
        {"launch", 2, pic("rocket")},
        {"home", 0, pic("house")},
        {"first_kill", 0, pic("skull")},
        {"boss_kill", 2, pic("boss")},
        {"meadow", 0, [](Pixmap& p, int x, int y) { iconLeaf(p, x + 2, y + 2, 12); }},
        {"desert", 1, [](Pixmap& p, int x, int y) { iconSun(p, x + 1, y + 1, 14); }},
        {"frost", 1, [](Pixmap& p, int x, int y) { iconSnowflake(p, x + 1, y + 1, 14, rgb(0xd8f4ff)); }},
        {"volcanic", 2, [](Pixmap& p, int x, int y) { iconFlame(p, x + 2, y + 1, 12); }},
        {"survivor", 1, [](Pixmap& p, int x, int y) { iconHeart(p, x + 2, y + 2, 12, rgb(0xe04a4a)); }},
        {"jetpack", 0, pic("jetpack")},
        {"explorer", 1, pic("flag")},
    };
    // One row of colours per tier. In the loop below the second is the lit side of the rim, and
    // the third serves for its shaded side and the thin ring inside it.
    const int tiers[3][3] = {{0xa0603a, 0xd89060, 0x5a321e}, {0x9aa4b4, 0xe0e8f0, 0x4a5260}, {0xd8a030, 0xfff0a0, 0x7a5010}};
    std::vector<Cell> cells;
    Pixmap sheet(256, 128);
    for (size_t n = 0; n < list.size(); ++n) {
      int cx = int(n % 8), cy = int(n / 8), x = cx * 32, y = cy * 32;
      const int* t = tiers[list[n].tier];
      // Medallion: rim, face with a soft light from the top left.
      for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) {
          // Distances are measured from pixel centres to the middle of the cell at (16,16); the
          // added half keeps the disc symmetric.
          float dx = i + 0.5f - 16, dy = j + 0.5f - 16, d = std::sqrt(dx * dx + dy * dy);
          if (d > 14.5f) continue;
          // Works inwards by distance: beyond 12.5 the rim, lit where dx + dy is negative (upper
          // left) and dark elsewhere; from 11.5 to 12.5 a dark ring; inside that the face. The
          // face's blend weight is 0.5 in the middle and rises to 0.75 where dx + dy is -6, so the
          // light comes from the same side as on the rim.
          RGBA c = d > 12.5f ? (dx + dy < 0 ? rgb(t[1]) : rgb(t[2])) : d > 11.5f ? rgb(t[2]) : mix(rgb(0x2a3444), rgb(0x3e4a5e), (-(dx + dy) / 24.0f) + 0.5f);
          sheet.set(x + i, y + j, c);
        }
      // Outlining comes before the icon, so it works on the bare medallion and the icon's pixels
      // are not touched by it.
      sheet.outline(x, y, 32, 32, kInk);
      // The offset of 8 centres a 16 pixel icon in the 32 pixel cell, which is why the painters
      // can use the same sizes as on the icon sheet.
      list[n].icon(sheet, x + 8, y + 8);
      const char* tierName[] = {"bronze", "silver", "gold"};
      // The medallion is already painted, so this entry exists for the table and has no painter.
      cells.push_back({cx, cy, std::string(list[n].name) + " (" + tierName[list[n].tier] + ")", nullptr});
    }
    ok &= savePng(sheet, res + "/sheets/achievements.png");
    doc.add("### Sheet \"achievements\": res/sheets/achievements.png\n\n256 x 128 pixels, `tile_count` (8, 4):"
            " cells of 32 x 32, one medallion each (rim colour gives the tier).\n\n" +
            cellTable(cells, "achievement picture"));
  }
  return ok;
}

// ---------------------------------------------------------------------------------------
// Prompt icons: 16 x 16 cells; row r has its normal picture at y = 32 r, pressed 16 below.

namespace {

// Draws a key in a 16 x 16 cell. Pressing lowers the top edge, highlight and label by one pixel
// while the bottom edge stays on row 14, so the cap looks pushed in rather than moved. An empty
// label is allowed and draws a blank cap.
void keycap(Pixmap& p, int x, int y, bool pressed, const std::string& label) {
  int dy = pressed ? 1 : 0;
  RGBA side = rgb(pressed ? 0x6a6e7a : 0x7a808e), top = rgb(pressed ? 0xb8bcc6 : 0xe4e8ee);
  // Body: rounded rectangle 14 x 14 with a 2-pixel front face below the top.
  for (int j = 1 + dy; j < 15; ++j)
    for (int i = 1; i < 15; ++i) {
      bool corner = (i == 1 || i == 14) && (j == 1 + dy || j == 14);
      // Rows 12 to 14 are the front face in both states. The lighter top thus has 11 rows when
      // released and 10 when pressed.
      if (!corner) p.set(x + i, y + j, j >= 12 ? side : top);
    }
  for (int i = 2; i < 14; ++i) p.set(x + i, y + 2 + dy, mix(top, rgb(0xffffff), 0.5f));
  p.outline(x, y, 16, 16, kInk);
  RGBA ink = rgb(0x2a2e3a);
  // A single character uses the large font, whose 5 pixel glyph fills columns 5 to 9. Longer
  // labels, such as F10 or ESC, use the tiny font and are centred by measured width.
  if (label.size() == 1) {
    drawText(p, x + 5, y + 3 + dy, label, ink);
  } else {
    int w = tinyTextWidth(label);
    drawTinyText(p, x + (16 - w) / 2, y + 5 + dy, label, ink);
  }
}

// Fills a triangle whose rows are 1, 3 and 5 pixels wide, counted from the tip. The tip lies 2
// pixels from (cx, cy) in the arrow's direction and the widest row runs through that point, so a
// left arrow at cx = 8 covers columns 6 to 8.
void arrowGlyph(Pixmap& p, int cx, int cy, int dir, RGBA c) {
  // dir 0 left, 1 right, 2 up, 3 down; a 5-pixel arrow head with a stem.
  for (int k = 0; k < 3; ++k)
    for (int s = -k; s <= k; ++s) {
      // Here a is the distance back from the tip and b the sideways offset; the cases differ only
      // in which axis and sign they map these to. A direction outside 0 to 2 counts as down.
      int a = k, b = s;
      switch (dir) {
        case 0: p.set(cx - 2 + a, cy + b, c); break;
        case 1: p.set(cx + 2 - a, cy + b, c); break;
        case 2: p.set(cx + b, cy - 2 + a, c); break;
        default: p.set(cx + b, cy + 2 - a, c); break;
      }
    }
}

// Puts the arrow on a blank cap. The glyph is lowered by the same pixel as the cap, or it would
// seem to float when the key goes down.
void arrowKey(Pixmap& p, int x, int y, bool pressed, int dir) {
  keycap(p, x, y, pressed, "");
  arrowGlyph(p, x + 8, y + 7 + (pressed ? 1 : 0), dir, rgb(0x2a2e3a));
}

// A round face button. The pressed state is shown in three ways: a slightly smaller disc, a centre
// one pixel lower and a darker face.
void padButton(Pixmap& p, int x, int y, bool pressed, RGBA c, const std::string& label) {
  float r = pressed ? 6.0f : 6.5f;
  int dy = pressed ? 1 : 0;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      float dx = i + 0.5f - 8, dd = j + 0.5f - 8 - dy, d = std::sqrt(dx * dx + dd * dd);
      if (d > r) continue;
      // A band 1.2 pixels wide along the lower right edge is darkened to 0.6, which makes the
      // button look raised. That shade is the same in both states; the rest drops to 0.8 when
      // pressed.
      p.set(x + i, y + j, d > r - 1.2f && dx + dd > 0 ? scale(c, 0.6f) : (pressed ? scale(c, 0.8f) : c));
    }
  p.outline(x, y, 16, 16, kInk);
  drawText(p, x + 5, y + 4 + dy, label, rgb(0xffffff));
}

// One shape for shoulder buttons and triggers. Both end on row 12, drawn darker as a lower edge; a
// trigger starts two rows higher and gets a tapered top. Pressing moves the top and the label down
// while row 12 stays.
void shoulder(Pixmap& p, int x, int y, bool pressed, const std::string& label, bool trigger) {
  int dy = pressed ? 1 : 0;
  RGBA body = rgb(pressed ? 0x4a505c : 0x5e6674);
  for (int j = (trigger ? 2 : 4) + dy; j < 13; ++j)
    for (int i = 1; i < 15; ++i) {
      // For a trigger the cut on both sides grows by one pixel per row going up: when released,
      // row 5 keeps columns 4 to 11, row 4 keeps 5 to 10, row 3 keeps 6 to 9 and row 2 just 7 and
      // 8. A shoulder button loses only its two top corner pixels.
      bool round = trigger ? (j < 6 + dy && (i < 3 + (6 + dy - j) || i > 12 - (6 + dy - j))) : ((i == 1 || i == 14) && j == 4 + dy);
      if (!round) p.set(x + i, y + j, j == 12 ? scale(body, 0.7f) : body);
    }
  p.outline(x, y, 16, 16, kInk);
  drawTinyText(p, x + (16 - tinyTextWidth(label)) / 2, y + 6 + dy, label, rgb(0xffffff));
}

// Draws a stick seen from above as two discs. An arrows value of 1 adds left and right, 2 adds up
// and down, and 0 adds none, which leaves the middle free for a label.
void stick(Pixmap& p, int x, int y, bool pressed, int arrows, const std::string& label) {
  int dy = pressed ? 1 : 0;
  p.disc(x + 8, y + 8 + dy, 6.5f, rgb(0x3a3e48));
  p.disc(x + 8, y + 8 + dy, 4.5f, rgb(pressed ? 0x6a7080 : 0x8a92a4));
  p.outline(x, y, 16, 16, kInk);
  RGBA w = rgb(0xffffff);
  if (arrows == 1) { arrowGlyph(p, x + 4, y + 8 + dy, 0, w); arrowGlyph(p, x + 12, y + 8 + dy, 1, w); }
  // The pressed down arrow has its tip on row 12 + 1 + 2 = 15, the last row of the cell, so these
  // offsets cannot grow without painting into the cell below.
  if (arrows == 2) { arrowGlyph(p, x + 8, y + 4 + dy, 2, w); arrowGlyph(p, x + 8, y + 12 + dy, 3, w); }
  if (!label.empty()) drawText(p, x + 6, y + 5 + dy, label, w);
}

// Two crossing bars, with the arm for the direction painted over them. Directions are numbered as
// in arrowGlyph. Pressing changes the arm's colour and moves nothing.
void dpad(Pixmap& p, int x, int y, bool pressed, int dir) {
  RGBA body = rgb(0x4a505c), hot = rgb(pressed ? 0xf0c040 : 0xffffff);
  p.fill(x + 6, y + 1, 4, 14, body);
  p.fill(x + 1, y + 6, 14, 4, body);
  switch (dir) {
    case 0: p.fill(x + 1, y + 6, 5, 4, hot); break;
    case 1: p.fill(x + 10, y + 6, 5, 4, hot); break;
    case 2: p.fill(x + 6, y + 1, 4, 5, hot); break;
    default: p.fill(x + 6, y + 10, 4, 5, hot); break;
  }
  p.outline(x, y, 16, 16, kInk);
}

void mouse(Pixmap& p, int x, int y, bool pressed, int which) {
  // which: 1 left, 2 right, 3 middle, 4 wheel up, 5 wheel down, 0 unknown
  RGBA body = rgb(0xe4e8ee), hot = rgb(pressed ? 0xd0a020 : 0xf0c040);
  for (int j = 1; j < 15; ++j)
    for (int i = 3; i < 13; ++i) {
      // Inside test for an ellipse centred on (8,8), with half axes of 5 across and 7 down.
      float dx = (i + 0.5f - 8) / 5.0f, dy = (j + 0.5f - 8) / 7.0f;
      if (dx * dx + dy * dy <= 1.0f) p.set(x + i, y + j, body);
    }
  RGBA seam = rgb(0x7a808e);
  for (int i = 3; i < 13; ++i) p.set(x + i, y + 7, seam);
  for (int j = 1; j < 7; ++j) p.set(x + 8, y + j, seam);
  // Recolours one button above the seam. Testing for the exact body colour keeps the highlight off
  // the seam and off the pixels outside the ellipse, so this has to run after the body and seams
  // and before anything else changes those pixels.
  auto fillHalf = [&](bool left) {
    for (int j = 1; j < 7; ++j)
      for (int i = left ? 3 : 9; i < (left ? 8 : 13); ++i)
        if (p.get(x + i, y + j) == body) p.set(x + i, y + j, hot);
  };
  if (which == 1) fillHalf(true);
  if (which == 2) fillHalf(false);
  // The wheel is drawn for buttons 3 to 5 but lit for 3 alone. For the two scroll directions it
  // stays dark and the arrow in the lower half carries the meaning.
  if (which >= 3) p.fill(x + 7, y + 2, 3, 4, which == 3 ? hot : rgb(0x4a505c));
  p.outline(x, y, 16, 16, kInk);
  if (which == 4) arrowGlyph(p, x + 8, y + 11, 2, rgb(0xd08020));
  if (which == 5) arrowGlyph(p, x + 8, y + 11, 3, rgb(0xd08020));
  if (which == 0) drawText(p, x + 6, y + 8, "?", rgb(0x2a2e3a));
}

}  // namespace

bool writePromptSheet(const std::string& res, Doc& doc) {
  Pixmap sheet(256, 256);
  std::ostringstream md;
  md << "### Prompt icons: res/sheets/prompts.png\n\n256 x 256 pixels in 16 x 16 cells. Cell (column c, row r) has"
        " its normal picture at pixel (16 c, 32 r) and its pressed picture at (16 c, 32 r + 16), as the input"
        " maps expect.\n\n| cell | input |\n|---|---|\n";
  // Draws both states of one input and writes its table row. The painter is called at once, twice,
  // so the lambdas passed in can safely refer to the caller's locals. A row takes 32 pixels, which
  // gives the sheet 8 rows: cell (5,3) has its normal picture at (80,96) and its pressed one at
  // (80,112).
  auto put = [&](int c, int r, const std::string& what, const std::function<void(int x, int y, bool pressed)>& f) {
    f(c * 16, r * 32, false);
    f(c * 16, r * 32 + 16, true);
    md << "| (" << c << "," << r << ") | " << what << " |\n";
  };
  // This array and the two after it are indexed by pad button number, which is also the column in
  // row 0.
  RGBA face[4] = {rgb(0x4ab04a), rgb(0xd84a3a), rgb(0x3a7ad8), rgb(0xe0b030)};
  const char* faceLabel[4] = {"A", "B", "X", "Y"};
  const char* faceName[4] = {"pad button 0 (bottom face)", "pad button 1 (right face)", "pad button 2 (left face)",
                             "pad button 3 (top face)"};
  for (int b = 0; b < 4; ++b)
    put(b, 0, faceName[b], [&, b](int x, int y, bool pr) { padButton(sheet, x, y, pr, face[b], faceLabel[b]); });
  put(5, 0, "pad axes 1 and 3 (stick up and down)", [&](int x, int y, bool pr) { stick(sheet, x, y, pr, 2, ""); });
  put(4, 1, "pad axes 0 and 2 (stick left and right)", [&](int x, int y, bool pr) { stick(sheet, x, y, pr, 1, ""); });
  // The columns run left, up, right, down, while the direction codes are 0 left, 1 right, 2 up and
  // 3 down; hence the order 0, 2, 1, 3 in these four calls.
  put(6, 0, "pad button 14 (d-pad left)", [&](int x, int y, bool pr) { dpad(sheet, x, y, pr, 0); });
  put(7, 0, "pad button 12 (d-pad up)", [&](int x, int y, bool pr) { dpad(sheet, x, y, pr, 2); });
  put(8, 0, "pad button 15 (d-pad right)", [&](int x, int y, bool pr) { dpad(sheet, x, y, pr, 1); });
  put(9, 0, "pad button 13 (d-pad down)", [&](int x, int y, bool pr) { dpad(sheet, x, y, pr, 3); });
  put(10, 0, "pad button 8 (left stick press)", [&](int x, int y, bool pr) { stick(sheet, x, y, pr, 0, "L"); });
  put(11, 0, "pad button 9 (right stick press)", [&](int x, int y, bool pr) { stick(sheet, x, y, pr, 0, "R"); });
  put(12, 0, "pad button 4 (left shoulder)", [&](int x, int y, bool pr) { shoulder(sheet, x, y, pr, "L1", false); });
  put(13, 0, "pad button 5 (right shoulder)", [&](int x, int y, bool pr) { shoulder(sheet, x, y, pr, "R1", false); });
  put(14, 0, "pad button 6, axis 6 (left trigger)", [&](int x, int y, bool pr) { shoulder(sheet, x, y, pr, "L2", true); });
  put(15, 0, "pad button 7, axis 7 (right trigger)", [&](int x, int y, bool pr) { shoulder(sheet, x, y, pr, "R2", true); });
  put(12, 1, "pad button 10 (select)", [&](int x, int y, bool pr) { shoulder(sheet, x, y, pr, "SEL", false); });
  put(13, 1, "pad button 11 (start)", [&](int x, int y, bool pr) { shoulder(sheet, x, y, pr, "STA", false); });
  // Keys.
  auto key = [&](int c, int r, const std::string& name, const std::string& label) {
    put(c, r, "key \"" + name + "\"", [&, label](int x, int y, bool pr) { keycap(sheet, x, y, pr, label); });
  };
  // F1 goes to column 0, so the column is one less than the number. F12 ends at column 11 and the
  // editing keys follow it.
  for (int f = 1; f <= 12; ++f) key(f - 1, 2, "F" + std::to_string(f), "F" + std::to_string(f));
  key(12, 2, "Delete", "DEL");
  key(13, 2, "Insert", "INS");
  key(14, 2, "Home", "HOM");
  key(15, 2, "End", "END");
  // Digits follow the keyboard, 1 to 9 and then 0 in column 9, so a digit's column is not its
  // value.
  for (int d = 1; d <= 9; ++d) key(d - 1, 3, std::to_string(d), std::to_string(d));
  key(9, 3, "0", "0");
  const char* sym3[] = {"+", "-", "=", "*", "/"};
  for (int s = 0; s < 5; ++s) key(10 + s, 3, sym3[s], sym3[s]);
  const char* row4[][2] = {{"Space", "SPC"}, {"Escape", "ESC"}, {"Alt", "ALT"}, {"Control", "CTL"},
                           {"CapsLock", "CAP"}, {"BackSpace", "BSP"}, {"Shift", "SHF"}, {"Enter", "ENT"},
                           {"Alt Gr", "AGR"}, {"Tab", "TAB"}, {"Right Control", "RCT"}};
  // These 11 keys end at column 10. The mouse buttons share the row from column 11 on, so it is
  // full and another key must go elsewhere.
  for (int k = 0; k < 11; ++k) key(k, 4, row4[k][0], row4[k][1]);
  // The alphabet is split because a row holds 16 cells: A to P here and Q to Z in the next row,
  // where the full stop and comma follow in columns 10 and 11.
  for (int k = 0; k < 16; ++k) key(k, 5, std::string(1, char('A' + k)), std::string(1, char('A' + k)));
  for (int k = 0; k < 10; ++k) key(k, 6, std::string(1, char('Q' + k)), std::string(1, char('Q' + k)));
  key(10, 6, ".", ".");
  key(11, 6, ",", ",");
  const char* arrows[] = {"Left", "Right", "Up", "Down"};
  for (int k = 0; k < 4; ++k)
    put(3 + k, 7, std::string("key \"") + arrows[k] + "\"", [&, k](int x, int y, bool pr) {
      // Turns the position in the name list into arrowGlyph's direction code. The two orders agree
      // now; if the names were reordered, this table would have to change with them.
      int dir[] = {0, 1, 2, 3};
      arrowKey(sheet, x, y, pr, dir[k]);
    });
  key(7, 7, "{", "{");
  key(8, 7, "}", "}");
  key(9, 7, "'", "'");
  // The empty first entry lets the button number serve as the index, and the same number selects
  // the picture in mouse().
  const char* mouseName[] = {"", "mouse button 1 (left)", "mouse button 2 (right)", "mouse button 3 (middle)",
                             "mouse button 4 (wheel up)", "mouse button 5 (wheel down)"};
  for (int m = 1; m <= 5; ++m)
    put(10 + m, 4, mouseName[m], [&, m](int x, int y, bool pr) { mouse(sheet, x, y, pr, m); });
  put(14, 7, "any other mouse button", [&](int x, int y, bool pr) { mouse(sheet, x, y, pr, 0); });
  put(15, 7, "any other key", [&](int x, int y, bool pr) { keycap(sheet, x, y, pr, "?"); });
  md << "\n";
  doc.add(md.str());
  return savePng(sheet, res + "/sheets/prompts.png");
}

// ---------------------------------------------------------------------------------------
// Sky: a star sheet with the sprite cuts in its bottom-right corner, the moon, far
// mountains, two hill layers and clouds.

bool writeSkySheets(const std::string& res, Doc& doc) {
  bool ok = true;
  // The sheet has two uses: its whole area is a field of stars, and its bottom right corner holds
  // small sprites that are cut out by fixed coordinates.
  Pixmap stars(512, 512);
  // Faint scattered stars over the sheet, away from the sprite corner.
  for (int k = 0; k < 900; ++k) {
    // Positions come from hashes of the star's number, so every run draws the same sky. The second
    // argument separates the uses: 1 and 2 for position, 3 for brightness, 4 for tint.
    int x = int(hash3(k, 1, 301) % 512), y = int(hash3(k, 2, 301) % 512);
    // Leaves the 48 x 48 corner from pixel 464 on empty, so no stray star can show up inside a
    // sprite cut. Stars that fall there are dropped, not moved.
    if (x >= 464 && y >= 464) continue;
    float b = hashf(k, 3, 301);
    RGBA c = mix(rgb(0x9ab0ff), rgb(0xfff0d0), hashf(k, 4, 301));
    // Brightness is stored as opacity with a floor of 60, so the faintest star can still be seen;
    // a hash of 0.5 gives 157.
    stars.set(x, y, {c.r, c.g, c.b, uint8_t(60 + b * 195)});
  }
  RGBA w = rgb(0xffffff), soft = rgb(0xd8e4ff, 150);
  // The two cuts the sky takes: a single pixel and a 3 x 3 star.
  stars.set(507, 482, w);
  // Gives the white centre and faint corners. The next four calls set the pixels above, left,
  // right and below the centre with a higher opacity of 220, which turns it into a cross.
  drawAscii(stars, 498, 486, "s.s|.w.|s.s", {{'w', w}, {'s', soft}});
  stars.set(499, 486, rgb(0xe8f0ff, 220));
  stars.set(498, 487, rgb(0xe8f0ff, 220));
  stars.set(500, 487, rgb(0xe8f0ff, 220));
  stars.set(499, 488, rgb(0xe8f0ff, 220));
  // A 7 x 7 twinkling star for the star field's own sprite.
  drawAscii(stars, 480, 480, "...s...|...w...|..sws..|swwwwws|..sws..|...w...|...s...", {{'w', w}, {'s', soft}});
  ok &= savePng(stars, res + "/sheets/stars.png");

  Pixmap moon(32, 32);
  for (int j = 0; j < 32; ++j)
    for (int i = 0; i < 32; ++i) {
      float dx = i + 0.5f - 16, dy = j + 0.5f - 16, d = std::sqrt(dx * dx + dy * dy);
      if (d > 13.5f) continue;
      float crater = periodicNoise(i * 0.3f, j * 0.3f, 10, 404);
      // Noise makes the dark patches, and the second term shades the disc towards the lower right:
      // at dx + dy = -12 it takes 0.3 off the weight, at +12 it adds 0.3.
      RGBA c = mix(rgb(0xf4f0e0), rgb(0xb8b4c8), crater * 0.9f + (dx + dy) / 40.0f);
      moon.set(i, j, c);
    }
  ok &= savePng(moon, res + "/images/moon.png");

  // Layers tile horizontally (periodic noise along x), 512 wide.
  auto ridge = [](int x, int period, uint32_t seed, float amp) {
    // Sums four layers of noise, each with twice the frequency and half the height of the one
    // before, so broad hills carry finer bumps. At x = 512 each layer has advanced by exactly its
    // own period (8, 16, 32 and 64), which is why the right edge meets the left without a step.
    // Subtracting 0.5 lets the line go both above and below the base.
    float v = 0, a = amp, f = 1;
    for (int o = 0; o < 4; ++o) {
      v += (periodicNoise(x * f * 8.0f / 512.0f, 0.0f, int(8 * f), seed + o) - 0.5f) * a;
      a *= 0.5f;
      f *= 2;
    }
    (void)period;
    return v;
  };
  // Paints one strip 512 pixels wide and saves it. The base is the row around which the ridge
  // swings, so a larger value puts the hills lower in the picture. Columns are filled from the
  // ridge down to the bottom.
  auto layer = [&](const std::string& file, int h, int base, float amp, uint32_t seed, RGBA top, RGBA bottom) {
    Pixmap p(512, h);
    for (int x = 0; x < 512; ++x) {
      int surf = base + int(std::lround(ridge(x, 512, seed, amp)));
      // The ridge can rise above the picture, so the start is clamped to row 0. A ridge at or
      // below the bottom leaves its column empty.
      for (int y = std::max(0, surf); y < h; ++y) {
        // Fades from the ridge to the bottom: with h = 128 and the ridge at row 40, row 84 gives
        // 44 / 88 = 0.5. It is measured from the unclamped ridge, so a peak cut off by the top
        // edge does not restart the fade.
        float t = float(y - surf) / float(std::max(1, h - surf));
        RGBA c = mix(top, bottom, t);
        if (y == surf) c = mix(c, rgb(0xffffff), 0.25f);
        p.set(x, y, c);
      }
    }
    ok &= savePng(p, res + "/images/" + file);
  };
  // The far layer is tinted by the sky colour, so it is drawn in light greys.
  layer("sky_far.png", 128, 40, 90, 501, rgb(0xe8e8e8), rgb(0xb0b0b0));
  // Nearer layers have a lower base and a smaller swing than the far one, so the mountains behind
  // stay in view. This layer fades to the colour in which the next one begins.
  layer("sky_layer1.png", 128, 60, 60, 502, rgb(0x5a6a8a), rgb(0x3a4660));
  layer("sky_layer2.png", 128, 80, 40, 503, rgb(0x3a4660), rgb(0x242c40));
  {
    Pixmap clouds(512, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 512; ++x) {
        float n = periodicNoise(x / 32.0f, y / 16.0f, 16, 601) * 0.6f + periodicNoise(x / 12.0f, y / 8.0f, 42, 602) * 0.4f;
        // Thins the clouds towards the top and bottom: 1 at row 30, 0 at rows 4 and 56 and
        // negative beyond. Near row 30 noise above 0.42 is enough to show, while at row 43, where
        // the band is 0.5, it must exceed 0.84.
        float band = 1.0f - std::fabs((y - 30) / 26.0f);
        float v = n * band;
        // Two thresholds give a cloud a paler, more transparent fringe around a denser core;
        // pixels at or below 0.42 stay clear.
        if (v > 0.42f) clouds.set(x, y, v > 0.5f ? rgb(0xffffff, 220) : rgb(0xdde4f0, 170));
      }
    ok &= savePng(clouds, res + "/images/clouds.png");
  }
  doc.add(
      "### Sky\n\n"
      "- res/sheets/stars.png, 512 x 512: faint stars scattered over the sheet (away from the bottom-right"
      " 48 x 48 corner); the cut (507,482) 1 x 1 is a white star pixel, the cut (498,486) 3 x 3 a small cross"
      " star, and (480,480) 7 x 7 a twinkling star for the star picture's own cut.\n"
      "- res/images/moon.png, 32 x 32: the moon.\n"
      "- res/images/sky_far.png, 512 x 128: far mountains in light greys (tinted by the sky colour); tiles"
      " horizontally.\n"
      "- res/images/sky_layer1.png and sky_layer2.png, 512 x 128: nearer hills, dusk blue; tile horizontally.\n"
      "- res/images/clouds.png, 512 x 64: white clouds (tinted by the sky colour); tiles horizontally.\n\n");
  return ok;
}

// ---------------------------------------------------------------------------------------

bool writeHudImages(const std::string& res, Doc& doc) {
  bool ok = true;
  std::ostringstream md;
  md << "### Single images: res/images/\n\n| file | size | what |\n|---|---|---|\n";
  // Saves a picture and adds its table row, taking the size from the Pixmap so the two cannot
  // disagree. The name is passed without directory or extension.
  auto save = [&](const Pixmap& p, const std::string& name, const std::string& what) {
    ok &= savePng(p, res + "/images/" + name + ".png");
    md << "| " << name << ".png | " << p.width() << " x " << p.height() << " | " << what << " |\n";
  };
  // Direction marker icons, 16 x 16.
  const char* dirs[][3] = {{"direction_home", "house", "home marker"},     {"direction_flag", "flag", "task marker"},
                           {"direction_bag", "bag", "dropped backpack"},   {"direction_boss", "boss", "boss"},
                           {"direction_target", "crosshair", "target"},    {"direction_player", "person", "other player"}};
  // Each entry holds the file name, the picture to draw and the description for the table, in that
  // order.
  for (auto& d : dirs) {
    Pixmap p(16, 16);
    iconPicture(p, 0, 0, d[1]);
    save(p, d[0], d[2]);
  }
  {
    Pixmap plate(16, 16);  // arrow plate pointing right; the HUD turns and mirrors it
    drawAscii(plate, 0, 0,
              "................|....kkkkkkk.....|...kmmmmmmmkk...|..kmllllllllmk..|.kmllllllllllmk.|"
              "kmllllllllllllmk|kmlllllllllllllk|kmlllllllllllllk|kmlllllllllllllk|kmlllllllllllllk|"
              "kmllllllllllllmk|.kmllllllllllmk.|..kmllllllllmk..|...kmmmmmmmkk...|....kkkkkkk.....|"
              "................",
              {{'k', kInk}, {'m', rgb(0x3a4252, 230)}, {'l', rgb(0x2a3040, 200)}});
    // Adds the yellow tip over the finished plate, so it must follow the drawing. Rows 5 to 10,
    // and the single pixels on rows 6 and 9, keep the plate symmetric from top to bottom, so
    // turning it upside down does not change its shape.
    for (int j = 5; j <= 10; ++j) plate.set(15, j, rgb(0xf0c040));
    plate.set(14, 6, rgb(0xf0c040));
    plate.set(14, 9, rgb(0xf0c040));
    save(plate, "direction_plate", "marker plate behind the icon, pointing right");
  }
  // Enemy health bar: frame, recent damage, current health; 24 x 4 each.
  {
    // Three pictures of equal size, meant to be laid over each other at one position. The fills
    // cover just the inner 22 x 2 pixels, so the dark border of the bottom picture stays visible.
    Pixmap bottom(24, 4), middle(24, 4), top(24, 4);
    bottom.fill(0, 0, 24, 4, kInk);
    bottom.fill(1, 1, 22, 2, rgb(0x3a2a2e));
    middle.fill(1, 1, 22, 2, rgb(0xf8e0a0));
    top.fill(1, 1, 22, 2, rgb(0xe04a3a));
    for (int i = 1; i < 23; ++i) top.set(i, 1, rgb(0xff8a6a));
    save(top, "enemy_health_top", "enemy health fill (current health)");
    save(middle, "enemy_health_middle", "enemy recent-damage fill");
    save(bottom, "enemy_health_bottom", "enemy health bar frame and background");
  }
  // Fuel bar, 200 x 12.
  {
    // A one pixel border around the inner colour, with the lowest inner row darkened. The two
    // backgrounds differ in the inner colour alone.
    auto bg = [](RGBA inner) {
      Pixmap p(200, 12);
      p.fill(0, 0, 200, 12, kInk);
      p.fill(1, 1, 198, 10, inner);
      for (int i = 1; i < 199; ++i) p.set(i, 10, scale(inner, 0.7f));
      return p;
    };
    // The fill starts at (2,2) and measures 196 x 8, so a one pixel strip of the background's
    // inner colour remains all round when it is laid on top. Row 2 is the highlight, row 3 a half
    // step and row 9 the shade.
    auto fill = [](RGBA c, RGBA hi) {
      Pixmap p(200, 12);
      p.fill(2, 2, 196, 8, c);
      for (int i = 2; i < 198; ++i) {
        p.set(i, 2, hi);
        p.set(i, 3, mix(c, hi, 0.5f));
        p.set(i, 9, scale(c, 0.7f));
      }
      return p;
    };
    save(bg(rgb(0x2a2e38)), "fuelbar1", "fuel bar background");
    save(bg(rgb(0x5a1e1e)), "fuelbar2", "fuel bar background, tank empty");
    save(fill(rgb(0xf0a030), rgb(0xffe090)), "fuelbar3", "fuel bar fill");
    save(fill(rgb(0xe0402a), rgb(0xff9a7a)), "fuelbar4", "fuel bar fill, fuel low");
    // With both colours white the highlight rows vanish into the fill, and only the bottom row is
    // still shaded.
    save(fill(rgb(0xffffff), rgb(0xffffff)), "fuelbar5", "fuel bar fill flash when fuel drops");
  }
  // Health blips, 10 x 10: full, two emptying frames, empty.
  {
    RGBA cols[4] = {rgb(0xe04a4a), rgb(0xffffff), rgb(0x8a3a3a), rgb(0x3a2a2e)};
    const char* what[4] = {"health blip, full", "health blip emptying, frame 1", "health blip emptying, frame 2",
                           "health blip, empty"};
    for (int k = 0; k < 4; ++k) {
      Pixmap p(10, 10);
      // The empty blip uses hand-set art in place of iconHeart. The other three are the same 8
      // pixel heart in different colours, one pixel in from the edge. File names count from 1, so
      // k = 3 becomes healthblip4.
      if (k == 3) {
        drawAscii(p, 0, 0, "..........|.kk...kk..|kddk.kddk.|kdddkdddk.|kddddddddk|.kddddddk.|..kddddk..|...kddk...|....kk....|..........",
                  {{'k', kInk}, {'d', cols[3]}});
      } else {
        iconHeart(p, 1, 1, 8, cols[k]);
      }
      save(p, "healthblip" + std::to_string(k + 1), what[k]);
    }
  }
  {
    Pixmap cursor(16, 16);
    // The arrow's tip is at pixel (0,0), so the picture can be drawn at the pointer position
    // without an offset; shifting the art would move the hot spot given in the table.
    drawAscii(cursor, 0, 0,
              "k...............|kk..............|kwk.............|kwwk............|kwwwk...........|kwwwwk..........|"
              "kwwwwwk.........|kwwwwwwk........|kwwwwwwwk.......|kwwwwkkkkk......|kwwkwk..........|kwk.kwk.........|"
              "kk..kwk.........|k....kwk........|.....kwk........|......k.........",
              {{'k', kInk}, {'w', rgb(0xf4f4ec)}});
    save(cursor, "cursor", "mouse pointer, hot spot at (0, 0)");
    Pixmap lock(16, 16);
    iconPicture(lock, 0, 0, "lock");
    save(lock, "lock", "lock icon for locked trades and scenarios");
  }
  md << "\n";
  doc.add(md.str());
  return ok;
}

// Draws the glyphs through drawText, the same call that labels the prompt icons, so the exported
// font matches the lettering on that sheet. Six rows of 16 hold the 95 characters and leave the
// last cell blank.
bool writeFontSheet(const std::string& res, Doc& doc) {
  Pixmap sheet(kFontCellW * kFontColumns, kFontCellH * 6);
  for (int c = 32; c < 127; ++c) {
    // The index starts at the space character. For A, code 65, it is 33, which gives column 1 and
    // row 2, or pixel (6,16).
    int i = c - 32;
    drawText(sheet, (i % kFontColumns) * kFontCellW, (i / kFontColumns) * kFontCellH, std::string(1, char(c)),
             rgb(0xffffff));
  }
  // The sizes in this text are typed in, not computed, so they must be edited together with the
  // font constants.
  doc.add("### HUD font: res/fonts/hud_font.png\n\n96 x 48 pixels, white glyphs on transparent, for colour"
          " modulation. ASCII 32 to 126 in cells of 6 x 8 pixels, 16 per row: character c lies at cell"
          " ((c - 32) mod 16, (c - 32) div 16), pixel (6 x column, 8 x row). Each glyph is 5 x 7 in the cell's"
          " top-left corner; the sixth column and eighth row are spacing, so the advance is 6 and the line"
          " height 8. Baseline: row 6 of the cell; g, j, p, q, y reach down to row 6 too (no descender row).\n\n");
  return savePng(sheet, res + "/fonts/hud_font.png");
}

// Adds a section for a sheet whose pieces are cut by pixel rectangles instead of a regular grid.
// It only writes text: the caller supplies the cuts, which are listed in the order given, and has
// to keep them in step with the picture. An empty list leaves a table with a header and no rows.
void describeSheet(Doc& doc, const std::string& heading, const std::string& intro, const std::vector<SheetCut>& cuts) {
  std::ostringstream md;
  md << heading << "\n\n" << intro << "\n\n| image | rect | h_frames | origin | picture |\n|---|---|---|---|---|\n";
  for (const auto& c : cuts)
    md << "| " << c.name << " | (" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ") | " << c.frames << " | ("
       << c.ox << ", " << c.oy << ") | " << c.what << " |\n";
  md << "\n";
  doc.add(md.str());
}

}  // namespace art
