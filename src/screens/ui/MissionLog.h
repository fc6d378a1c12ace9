#ifndef VORRAK_UI_MISSIONLOG_H
#define VORRAK_UI_MISSIONLOG_H

#include <cstdint>
#include <map>
#include <vector>

#include "nodes/GxNodeRGBA.h"

namespace vorrak {

class ScriptMission;

/// The battle's missions as framed rows, mandatory ones in gold above optional ones in silver,
/// growing downwards from the node's origin; a snapshot of the mission manager.
class MissionLog : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; every row stretched horizontally by the factor. Null when init fails.
  static MissionLog* create(float widthFactor);
  ~MissionLog() override;

  // Colour and opacity pass to the RGBA children; opacity spares those tagged 250.
  void setColor(const gx::gxColor3B& color) override;
  const gx::gxColor3B& getColor() override;
  void setOpacity(unsigned char opacity) override;
  unsigned char getOpacity() override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

 private:
  bool initWithWidthFactor(float widthFactor);
  /// A header and one row per mission; gold or silver frames.
  void addSection(const std::vector<ScriptMission*>& missions, bool gold);
  void addRow(ScriptMission* mission, bool gold);
  /// Anchors the element at the top left, places it below what is there and grows the log.
  void place(gx::GxNode* element, int z = 0);

  std::map<int32_t, ScriptMission*> m_missions;  ///< retained
  float m_widthFactor = 1.0f;
  float m_height = 0.0f;
};

}  // namespace vorrak

#endif
