/*
 * Writes a battle's own items into the root chunk's payload and reads them back. The payload is a
 * plain sequence without field names, so read must take the items in the order in which writeHead,
 * writeIdCounter and writeTail put them there. Lists are preceded by their count, and items added
 * in later versions stand at the end, behind version tests. After reading, the record is refused
 * if the payload was too short, has unexpected bytes left over or names a quest file outside its
 * folder.
 */
#include "battle/BattleSaveRecord.h"

#include "core/ChunkPayloadReader.h"
#include "core/DataChunk.h"
#include "core/FileHelpers.h"

namespace vorrak {

void BattleSaveRecord::writeHead(DataChunk& root) const {
  DataChunkOutputStream& out = *root.getOutputStream();
  out.writeString(levelId);
  out.writeInt(versusAi ? 1 : 0);
  difficulty.write(out);
  out.writeInt(static_cast<int32_t>(characters.size()));
  for (const std::string& character : characters) out.writeString(character);
  out.writeString(themeName);
  out.writeInt(static_cast<int32_t>(variantChoices.size()));
  for (const auto& choice : variantChoices) {
    out.writeString(choice.first);
    out.writeString(choice.second);
  }
  out.writeString(questFile);
}

void BattleSaveRecord::writeIdCounter(DataChunk& root) const { root.getOutputStream()->writeInt(actorIdCounter); }

// Additions belong at the end, together with a higher kVersion and a matching version test in
// read; an item inserted earlier would shift everything behind it in existing saves.
void BattleSaveRecord::writeTail(DataChunk& root) const {
  DataChunkOutputStream& out = *root.getOutputStream();
  out.writeLong(static_cast<int64_t>(randomState));
  out.writeInt(static_cast<int32_t>(hudMarks.size()));
  for (const CustomHudElementInfo& mark : hudMarks) {
    out.writeInt(mark.element);
    out.writeString(mark.targetKey);
    out.writeInt(mark.value);
  }
  out.writeInt(static_cast<int32_t>(tooltipInfos.size()));
  for (const CustomTooltipInfo& info : tooltipInfos) {
    out.writeInt(info.kind);
    out.writeString(info.target);
    out.writeString(info.text);
    out.writeInt(info.value);
  }
  out.writeShort(freeSurrender ? 1 : 0);
  out.writeInt(selectedUnit);
  out.writeShort(questPanelShown ? 1 : 0);
  out.writeShort(hasTurnSeed ? 1 : 0);
  // Written even when hasTurnSeed is false, so the layout does not depend on the flag.
  out.writeLong(static_cast<int64_t>(turnSeed));
}

// Starts from a default record, so items that an older save lacks keep their defaults. On refusal
// the record may be partly filled and must not be used.
bool BattleSaveRecord::read(DataChunk& root, std::string* problem) {
  *this = BattleSaveRecord();
  version = root.getVersion();
  ChunkPayloadReader in(root.getPayload());
  levelId = in.readString();
  versusAi = in.readInt() == 1;
  difficulty.read(in.stream());
  // The number passed to readCount follows the fields of an entry, 4 for each: 4 for a single
  // string, 8 for a pair, 12 for a HUD mark and 16 for a tooltip.
  const int32_t characterCount = in.readCount(4, "characters");
  for (int32_t i = 0; i < characterCount; ++i) characters.insert(in.readString());
  themeName = in.readString();
  const int32_t choiceCount = in.readCount(8, "variant choices");
  for (int32_t i = 0; i < choiceCount && !in.failed(); ++i) {
    // The key is read in a statement of its own to fix the order. In a single assignment with both
    // reads, the value's read could run first and swap the two.
    std::string key = in.readString();
    variantChoices[key] = in.readString();
  }
  questFile = in.readString();
  actorIdCounter = in.readInt();
  randomState = static_cast<uint64_t>(in.readLong());
  hudMarks.assign(static_cast<size_t>(in.readCount(12, "hud marks")), CustomHudElementInfo());
  for (CustomHudElementInfo& mark : hudMarks) {
    mark.element = static_cast<HudElement>(in.readInt());
    mark.targetKey = in.readString();
    mark.value = in.readInt();
  }
  tooltipInfos.assign(static_cast<size_t>(in.readCount(16, "tooltips")), CustomTooltipInfo());
  for (CustomTooltipInfo& info : tooltipInfos) {
    info.kind = in.readInt();
    info.target = in.readString();
    info.text = in.readString();
    info.value = in.readInt();
  }
  // Each test admits the items of its version and later. A version 2 save yields freeSurrender and
  // selectedUnit, while questPanelShown and the turn seed keep their defaults.
  if (version >= 1) freeSurrender = in.readShort() != 0;
  if (version >= 2) selectedUnit = in.readInt();
  if (version >= 3) questPanelShown = in.readShort() != 0;
  if (version >= 4) {
    hasTurnSeed = in.readShort() != 0;
    turnSeed = static_cast<uint64_t>(in.readLong());
  }
  // The single reads above are not tested one by one; a failure in any of them is reported here,
  // before the leftover bytes and the quest path are judged.
  if (in.failed()) {
    *problem = in.describeProblem();
    return false;
  }
  // A newer version may add items this reader does not know.
  if (version <= kVersion && in.remaining() != 0) {
    *problem = std::to_string(in.remaining()) + " bytes after the last item";
    return false;
  }
  // A save may come from another device; its quest file must stay in the quest folder.
  if (!questFile.empty() && !isPlainRelativePath(questFile)) {
    *problem = "the quest file \"" + questFile + "\" leaves its folder";
    return false;
  }
  return true;
}

}  // namespace vorrak
