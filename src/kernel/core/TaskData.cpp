/*
 * Keeps the carried object alive for the task's lifetime by pairing one retain with one release.
 */
#include "core/TaskData.h"

#include "base/GxObject.h"

namespace vorrak {

ObjectTaskData::ObjectTaskData(int type, gx::GxObject* object) : TaskData(type), m_object(object) {
  if (m_object) m_object->retain();
}

ObjectTaskData::~ObjectTaskData() {
  if (m_object) m_object->release();
}

}  // namespace vorrak
