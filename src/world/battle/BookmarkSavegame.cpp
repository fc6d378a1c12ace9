/*
 * Turns a battle's start parameters into a record and back. The fields carry no names or tags, so
 * the writer and the reader must go through them in the same order and change together. The rules
 * travel apart from them, as a child record.
 */
#include "battle/BookmarkSavegame.h"

#include "core/DataChunk.h"
#include "data/SaveGames.h"

namespace vorrak {

DataChunk* BookmarkSavegame::toDataChunk() const {
  if (!m_parameters) return nullptr;
  const GameStartParameters& parameters = *m_parameters;
  DataChunk* record = DataChunk::create(kGameStartParametersChunk, 0);
  DataChunkOutputStream* out = record->getOutputStream();
  // A missing level is written as an empty id, so that the fields after it keep their places.
  out->writeString(parameters.level ? parameters.level->getLevelId() : std::string());
  out->writeString(parameters.questFile);
  out->writeInt(parameters.versusAi ? 1 : 0);
  out->writeInt(parameters.showAi ? 1 : 0);
  out->writeInt(parameters.startIndex);
  out->writeInt(parameters.extraValue);
  out->writeInt(parameters.freeSurrender ? 1 : 0);
  parameters.difficulty.write(*out);
  out->writeInt(static_cast<int32_t>(parameters.characters.size()));
  for (const std::string& id : parameters.characters) out->writeString(id);
  record->addChild(parameters.rules.toDataChunk());
  return record;
}

bool BookmarkSavegame::saveToSlot(int32_t slot, int variant, const BookmarkSavegame& bookmark) {
  DataChunk* record = bookmark.toDataChunk();
  if (!record) return false;
  // A record exists only for a bookmark with parameters, so they can be read here; an empty path
  // means that no save is tried.
  const std::string path = SaveGames::getSlotFileName(slot, bookmark.m_parameters->level.get(), variant);
  return !path.empty() && DataChunk::saveToFile(record, path);
}

BookmarkSavegame BookmarkSavegame::fromDataChunk(DataChunk* record) {
  if (!record || record->getType() != kGameStartParametersChunk) return BookmarkSavegame();
  DataChunkInputStream* in = record->getInputStream();
  GameStartParameters::Handle parameters = GameStartParameters::create(LevelData::findLevel(in->readString()));
  parameters->questFile = in->readString();
  parameters->versusAi = in->readInt() != 0;
  parameters->showAi = in->readInt() != 0;
  parameters->startIndex = in->readInt();
  parameters->extraValue = in->readInt();
  parameters->freeSurrender = in->readInt() != 0;
  parameters->difficulty.read(*in);
  const int32_t count = in->readInt();
  // A negative count reads nothing. With a count of 5 and a third read that fails, the loop ends
  // with two ids, as the failed one is not inserted.
  for (int32_t i = 0; i < count && !in->hasFailed(); ++i) {
    std::string id = in->readString();
    if (!in->hasFailed()) parameters->characters.insert(std::move(id));
  }
  // Without a rules child the default rules apply; either way their properties and source are
  // copied into the parameters' own rules object.
  DataChunk* rules = record->getChild(kGameRulesChunk);
  const GameRules restored = rules ? GameRules::fromDataChunk(rules) : GameRules::loadDefault();
  parameters->rules.getProperties() = restored.getProperties();
  parameters->rules.setSource(restored.getSource());
  return BookmarkSavegame(parameters);
}

}  // namespace vorrak
