/*
 * Builds cards from data items inside an inner box and keeps m_chosen as the record of which card
 * is chosen. A click goes through Button::press() and the button group to onPressed and then
 * cardPressed(), while pressAt(), step() and add() call choose() directly. choose() brings the
 * button flags in line with m_chosen and emits the container's signals. release() and
 * forceChosen() change the choice without it.
 */
#include "engine/ui/CardContainer.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/GridContainer.h"

namespace engine {

namespace {
std::string entryName(const Json& data) {
  if (data.is_string()) return data.get<std::string>();
  std::string n = json::get(data, "name", "");
  return n;
}
}  // namespace

CardContainer::CardContainer(std::string name, CardLayout layout, int columns)
    : MarginContainer(std::move(name)), m_group(std::make_shared<ButtonGroup>()) {
  if (layout == CardLayout::Row) m_box = makeChild<HBox>("Cards");
  else if (layout == CardLayout::Column) m_box = makeChild<VBox>("Cards");
  else m_box = makeChild<GridContainer>("Cards", columns);
}

void CardContainer::setSeparation(float s) {
  if (auto* b = dynamic_cast<BoxContainer*>(m_box)) b->setSeparation(s);
  if (auto* g = dynamic_cast<GridContainer*>(m_box)) g->setSeparation(s, s);
}

std::unique_ptr<Card> CardContainer::makeCard(const Json& data) {
  if (m_factory) return m_factory(data);
  return std::make_unique<Card>("Card", entryName(data));
}

std::vector<Card*> CardContainer::cards() const {
  std::vector<Card*> out;
  // Cards waiting for deletion are left out, so counts, indexes and lookups skip them.
  for (auto& c : m_box->children())
    if (auto* card = dynamic_cast<Card*>(c.get()); card && !card->isQueuedForDeletion()) out.push_back(card);
  return out;
}

std::vector<Json> CardContainer::dataItems() const {
  std::vector<Json> out;
  for (Card* c : cards()) out.push_back(c->data());
  return out;
}

void CardContainer::clear() {
  // The choice is dropped without onCardReleased. The loop runs over the list cards() returned, so
  // removing children does not disturb it.
  m_chosen.reset();
  for (Card* c : cards()) m_box->removeChild(c).reset();
}

void CardContainer::fill(const Json& entries, bool pressFirst) {
  clear();
  // Equal entries end up as one card, because add() refuses data that is already present.
  if (entries.is_array())
    for (const auto& e : entries) add(e);
  else if (entries.is_object())
    for (auto it = entries.begin(); it != entries.end(); ++it) add(it.value());
  if (pressFirst && count() > 0) pressAt(0);
}

Card* CardContainer::add(const Json& data, std::string name, std::string text, bool press, bool focus) {
  if (find(data)) return nullptr;
  auto card = makeCard(data);
  if (!card) return nullptr;
  // An explicit name wins over the entry's; if both are empty, the card keeps the name it was made
  // with.
  if (name.empty()) name = entryName(data);
  if (!name.empty()) card->setName(name);
  if (!text.empty()) card->setText(text);
  card->setGroup(m_group);
  // Comes after name and text, so an overriding setData() has the last word on both.
  card->setData(data);
  Card* c = static_cast<Card*>(m_box->addChild(std::move(card)));
  // The handlers hold a reference instead of the bare pointer, so they can tell when the card is
  // gone.
  Ref<Card> ref(c);
  c->onPressed.connect(this, [this, ref] {
    if (Card* k = ref.get()) cardPressed(k);
  });
  // Pointer and focus arriving on the same card count as one hover.
  auto hovered = [this, ref] {
    Card* k = ref.get();
    if (!k || m_hovered.get() == k) return;
    m_hovered = ref;
    onCardHovered.emit(cardName(k), k->data());
  };
  c->onMouseEntered.connect(this, hovered);
  c->onFocusEntered.connect(this, hovered);
  // Either kind of exit forgets the card, so its next arrival is reported again.
  c->onMouseExited.connect(this, [this, ref] {
    if (m_hovered == ref) m_hovered.reset();
  });
  c->onFocusExited.connect(this, [this, ref] {
    if (m_hovered == ref) m_hovered.reset();
  });
  if (press) choose(c, true);
  if (focus) c->grabFocus();
  return c;
}

Card* CardContainer::find(const Json& data) const {
  for (Card* c : cards())
    if (c->data() == data) return c;
  return nullptr;
}

Card* CardContainer::findByName(std::string_view name) const {
  for (Card* c : cards())
    if (c->name() == name) return c;
  return nullptr;
}

std::string CardContainer::cardName(const Card* c) const { return c ? c->name() : std::string(); }

void CardContainer::choose(Card* c, bool report) {
  Card* old = m_chosen.get();
  // Choosing the chosen card again repeats onCardPressed but not onTabChanged, since nothing
  // changed.
  if (old == c) {
    if (c && !c->isPressed()) c->setPressedNoSignal(true);
    if (c && report) onCardPressed.emit(cardName(c), c->data());
    return;
  }
  // Set before any signal goes out, so a handler that calls pressedCard() sees the new choice.
  m_chosen = Ref<Card>(c);
  // Pressing c releases the old card through the group; the old one needs clearing here only when
  // nothing replaces it.
  if (c) c->setPressedNoSignal(true);
  else if (old) old->setPressedNoSignal(false);
  if (old) onCardReleased.emit(cardName(old), old->data());
  if (c && report) {
    // A handler of onCardPressed may delete the card, so it is tested before the second report.
    Ref<Card> keep(c);
    onCardPressed.emit(cardName(c), c->data());
    if (keep) onTabChanged.emit(cardName(c), c->data());
  }
}

void CardContainer::cardPressed(Card* c) {
  // The button group already toggled the card; the container decides what stays chosen.
  if (m_chosen.get() == c && m_allowRelease) {
    release();
    return;
  }
  choose(c, true);
}

Card* CardContainer::pressAt(size_t index) {
  auto cs = cards();
  if (index >= cs.size()) return nullptr;
  choose(cs[index], true);
  return cs[index];
}

Card* CardContainer::step(int dir) {
  auto cs = cards();
  if (cs.empty()) return nullptr;
  int i = pressedIndex();
  int n = int(cs.size());
  // With nothing chosen, a forward step starts at the first card and a backward one at the last.
  // Adding n keeps the index from going negative: with 4 cards, from 0 by -1, (-1 + 4) % 4 = 3.
  int j = i < 0 ? (dir > 0 ? 0 : n - 1) : ((i + dir) % n + n) % n;
  // Focus is read before choose(), whose handlers may move it, and follows the choice only if a
  // card held it.
  bool hadFocus = false;
  for (Card* c : cs) hadFocus = hadFocus || c->hasFocus();
  choose(cs[size_t(j)], true);
  if (hadFocus) cs[size_t(j)]->grabFocus();
  return cs[size_t(j)];
}

Card* CardContainer::next() { return step(1); }
Card* CardContainer::previous() { return step(-1); }

void CardContainer::release() {
  Card* old = m_chosen.get();
  m_chosen.reset();
  // Switching a button off does not reach the rest of its group, so each card is cleared here.
  for (Card* c : cards()) c->setPressedNoSignal(false);
  if (old) onCardReleased.emit(cardName(old), old->data());
}

void CardContainer::forceChosen(Card* c) {
  // With null, nothing is chosen and no card stays pressed.
  m_chosen = Ref<Card>(c);
  for (Card* k : cards()) k->setPressedNoSignal(k == c);
}

Card* CardContainer::pressedCard() const { return m_chosen.get(); }

int CardContainer::pressedIndex() const {
  auto cs = cards();
  for (size_t i = 0; i < cs.size(); ++i)
    if (cs[i] == m_chosen.get()) return int(i);
  return -1;
}

Json CardContainer::pressedData() const {
  Card* c = m_chosen.get();
  return c ? c->data() : Json();
}

}  // namespace engine
