#pragma once
// One card per data item, in a row, a column or a grid. At most one card is the chosen
// (pressed) one; the container reports cards pressed, released (no longer chosen) and
// hovered (by pointer or focus) with their name and data item.
#include <functional>

#include "engine/core/Json.h"
#include "engine/ui/Card.h"
#include "engine/ui/MarginContainer.h"

namespace engine {

enum class CardLayout { Row, Column, Grid };

class CardContainer : public MarginContainer {
 public:
  using Factory = std::function<std::unique_ptr<Card>(const Json& data)>;

  explicit CardContainer(std::string name = "CardContainer", CardLayout layout = CardLayout::Grid, int columns = 4);
  // Makes the cards; the default shows the entry's "name" (or the entry itself as text).
  void setCardFactory(Factory f) { m_factory = std::move(f); }
  // Cards left pressed by a second press of the chosen card are released instead.
  void setAllowRelease(bool a) { m_allowRelease = a; }
  void setSeparation(float s);

  void clear();
  // One card per entry: an array's elements in order, an object's values in key order.
  // With pressFirst the first card becomes the chosen one (reported).
  void fill(const Json& entries, bool pressFirst = false);
  // A card for `data`, or null when one exists already. An empty name takes the entry's
  // "name"; with press it becomes the chosen one, with focus it takes the focus.
  Card* add(const Json& data, std::string name = "", std::string text = "", bool press = false, bool focus = false);
  Card* find(const Json& data) const;
  Card* findByName(std::string_view name) const;
  // Makes the card at `index` the chosen one and reports it; null when out of range.
  Card* pressAt(size_t index);
  // Moves the choice (and the focus, when a card had it) by one, wrapping at the ends.
  Card* next();
  Card* previous();
  // No card is chosen any more (the chosen one is reported released).
  void release();

  std::vector<Card*> cards() const;
  size_t count() const { return cards().size(); }
  std::vector<Json> dataItems() const;
  Card* pressedCard() const;
  int pressedIndex() const;
  // The chosen card's entry, or null.
  Json pressedData() const;
  std::string cardName(const Card* c) const;
  // Marks a card chosen without any report (state set from code).
  void forceChosen(Card* c);

  Signal<const std::string&, const Json&> onCardPressed;
  Signal<const std::string&, const Json&> onCardReleased;
  Signal<const std::string&, const Json&> onCardHovered;
  // The chosen card changed (the menu kit's tab containers report choices this way).
  Signal<const std::string&, const Json&> onTabChanged;

 protected:
  virtual std::unique_ptr<Card> makeCard(const Json& data);
  Control* box() const { return m_box; }

 private:
  void cardPressed(Card* c);
  void choose(Card* c, bool report);
  Card* step(int dir);

  Control* m_box;
  Factory m_factory;
  std::shared_ptr<ButtonGroup> m_group;
  bool m_allowRelease = false;
  Ref<Card> m_chosen;
  Ref<Card> m_hovered;
};

}  // namespace engine
