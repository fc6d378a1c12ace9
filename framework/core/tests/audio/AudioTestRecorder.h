/*
 * Collects the players whose end of playback is reported, so that a test can compare them with the
 * ones it expects.
 */
#ifndef ZQUTIL_TESTS_AUDIO_AUDIOTESTRECORDER_H
#define ZQUTIL_TESTS_AUDIO_AUDIOTESTRECORDER_H

#include <vector>

#include "base/GxObject.h"
#include "framework/core/audio/AudioPlayer.h"

namespace audiotest {

/// Records the players whose finished callback ran, in order.
class FinishRecorder : public gx::GxObject {
 public:
  void onFinished(zqutil::AudioPlayer* player) { finished.push_back(player); }
  void listenTo(zqutil::AudioPlayer* player) {
    player->setFinishedCallback(this, static_cast<zqutil::AudioPlayer::FinishedSelector>(&FinishRecorder::onFinished));
  }
  // Bare pointers without a reference: compare them, but use a player only while something else
  // retains it.
  std::vector<zqutil::AudioPlayer*> finished;
};

}  // namespace audiotest

#endif
