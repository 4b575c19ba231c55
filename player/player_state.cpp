/*
 * Builds the record the player starts with; fields not set here, such as Paused and DiscLength,
 * keep the defaults of their declarations.
 */
#include "player/player_state.h"

namespace tornello {

PlayerState StartingState(RandomGenerator& random) {
  PlayerState state;
  state.Playing = false;
  state.PlatterPhase = 0;
  state.NoiseVolume = 100;
  state.TotalMode = false;
  state.RemainMode = false;
  state.Jumping = false;
  state.PressedButton = kNoButton;
  state.LabelIndex = random.Uniform(2);
  state.LabelAngle = random.Uniform(256);
  return state;
}

}  // namespace tornello
