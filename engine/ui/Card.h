#pragma once
// A toggle button that shows one data item of a card container.
#include "engine/core/Json.h"
#include "engine/ui/Button.h"

namespace engine {

class Card : public Button {
 public:
  explicit Card(std::string name = "Card", std::string text = "") : Button(std::move(name), std::move(text)) {
    setToggleMode(true);
  }
  // Called once by the container with the card's entry.
  virtual void setData(const Json& data) { m_data = data; }
  const Json& data() const { return m_data; }

 private:
  Json m_data;
};

}  // namespace engine
