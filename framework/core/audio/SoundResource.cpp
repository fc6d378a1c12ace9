/*
 * Stores a sound's name and reads its whole compressed file into memory for the subclasses to
 * decode.
 */
#include "framework/core/audio/SoundResource.h"

#include "files/GxFileUtils.h"

namespace zqutil {

bool SoundResource::init(const std::string& poolName, const std::string& soundName) {
  m_name = soundName;
  return true;
}

bool readSoundFile(const std::string& soundName, SoundFileData& file) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  const bool notify = files->isPopupNotify();
  files->setPopupNotify(false);
  const std::string path = files->fullPathForFilename(("sounds/" + soundName + ".ogg").c_str());
  unsigned long size = 0;
  file.bytes.reset(files->getFileData(path.c_str(), "rb", &size));
  // The popup setting belongs to the shared file utilities, so the earlier value is put back
  // before the result is judged.
  files->setPopupNotify(notify);
  // Bytes and size agree afterwards: a failed read or an empty file leaves null and 0.
  file.size = file.bytes ? size : 0;
  if (file.size == 0) file.bytes.reset();
  return file.size > 0;
}

}  // namespace zqutil
