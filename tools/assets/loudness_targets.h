#pragma once
// Integrated loudness (LUFS, as the file holds it) that each family of race
// sounds is made to, so sounds of one kind sit at one level whatever their
// peaks, and the cues sit where they stand out of the engine.
namespace tarvex::assets {

constexpr double kTickLufs = -8.0;         // the three stop-light ticks
constexpr double kEngineLufs = -21.0;      // single engines and the revolution bands
constexpr double kEngineLoadLufs = -23.0;  // their load layers (strain, intake roar)
constexpr double kTrackCueLufs = -5.5;     // hums and beeps of the track's elements
constexpr double kWheelLufs = -23.0;       // wheels on every surface
constexpr double kVentLufs = -20.0;        // the cooling strip's hiss
constexpr double kWindLufs = -28.0;        // air rushing past (played at full level in the air)
constexpr double kMusicAirLayerLufs = -24.0;  // the track music's "-b" layer, heard in the air
constexpr double kLeanAlarmLufs = -12.0;   // the lean indicator
constexpr double kHeatAlarmLufs = -14.0;   // the engine temperature alarm

}  // namespace tarvex::assets
