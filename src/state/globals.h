#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

extern int32_t money;              // the player's balance in Tarvs
extern int32_t ignoreSaves;        // build switch: never read or write the save
extern bool trackToolsEnabled;    // builder and packer in the main menu: the --track-tools option
extern int32_t skipReadDialogs;    // settings: tell each story only until heard once
extern int32_t trackEditMode;      // 0 racing, 1 builder, 2 builder play-test
extern std::string builderText;    // the track file being built
extern std::string currentTrackName;
extern int32_t trackLength;        // squares from the start to the finish
extern int32_t now;                // the race loop's clock stamp of this pass

constexpr int buildNumber = 4;
constexpr const char* firstTrackName = "Copperhead Training Fields.mpp";

// Sets the start values of program start (money drawn at random).
void setGlobalStartValues();

}  // namespace tarvex
