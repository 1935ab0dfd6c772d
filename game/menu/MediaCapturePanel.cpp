#include "game/menu/MediaCapturePanel.h"

#include "engine/ui/Inspector.h"
#include "game/content/MediaCaptureData.h"

namespace game {

using namespace engine;

MediaCapturePanel::MediaCapturePanel(MediaCaptureData& data) : PanelContainer("MediaCapturePanel"), m_data(data) {
  setStyle(StyleBox::flat({0.07f, 0.08f, 0.11f, 0.92f}, {0.78f, 0.55f, 0.2f, 1}, 1, 4));
  setAnchorsPreset(AnchorPreset::TopRight);
  setOffsets(-210, 4, -4, 130);
  inspector = makeChild<Inspector>("Inspector");
  inspector->setLabelWidth(110);
  inspector->setTranslateNames(true);
  const Json desc = data.describe();
  Json values = Json::object();
  for (const Json& f : desc)
    if (json::get(f, "kind", "") != "group") {
      const std::string name = json::get(f, "name", "");
      values[name] = data.get(name);
    }
  inspector->setObject(desc, values);
  inspector->onPropertyChanged.connect(
      this, [this](const std::string& p, const Json& o, const Json& n) { onPropertyChanged(p, o, n); });
}

void MediaCapturePanel::onPropertyChanged(const std::string& propName, const Json&, const Json& newValue) {
  if (m_data.setValue(propName, newValue)) inspector->setValue(propName, m_data.get(propName));
}

}  // namespace game
