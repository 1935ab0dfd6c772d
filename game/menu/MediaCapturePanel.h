#pragma once
// The pause layer's panel for preparing screenshots and videos: an inspector over the
// media-capture options (pointer, HUD, time of day, camera mode, coordinates, background).
// The options are not written anywhere; they last until the program ends.
#include "engine/core/Json.h"
#include "engine/ui/PanelContainer.h"

namespace engine {
class Inspector;
}

namespace game {

class MediaCaptureData;

class MediaCapturePanel : public engine::PanelContainer {
 public:
  explicit MediaCapturePanel(MediaCaptureData& data);
  void onPropertyChanged(const std::string& propName, const engine::Json& oldValue, const engine::Json& newValue);
  engine::Inspector* inspector = nullptr;

 private:
  MediaCaptureData& m_data;
};

}  // namespace game
