/*
 * Holds the lessons of the learn-sounds screen's second list, every race sound the first list
 * leaves out, and hands them out as a span. learnSounds reads each entry for its id, label,
 * explanation, volume and loops, and gets the sound it plays through lessonSound. The array order
 * is the menu order, because addLessons adds the items as it walks the span. explain returns the
 * index of the matched entry, and the screen comes back to that index after the dialog, so
 * inserting or moving an entry changes only which position each item sits at.
 */
#include "app/sound_lessons.h"

namespace tarvex {

namespace {

// Every other sound a race can play, in the order a race meets them: the
// bike, the track's elements, the engineer, then the end of the race.
const LearnedSound moreList[] = {
    {"your engine", "engine1.flac", "", 0, -6, 1,
     "This is your engine. Its pitch follows the revolutions: it rises while you hold the throttle and falls when "
     "you let go. Each bike has an engine of its own."},
    {"engine under strain", "engine1st.flac", "", 0, -6, 1,
     "On a bike with a load layer, this strained, buzzier sound joins the engine while you hold the throttle. It "
     "grows louder as the engine heats."},
    {"a band engine", "mc1sp3.flac", "", 0, -6, 1,
     "Some bikes have an engine recorded in nine ranges. You hear it step from one range to the next as the "
     "revolutions climb, much like changing gear."},
    {"a band engine's intake", "mc1rpm3.flac", "", 0, -6, 1,
     "The intake roar of a band engine. It grows while you hold the throttle and as the engine heats."},
    {"your wheels", "mc1lt.flac", "", 0, -4, 1,
     "Your wheels on the road: the rear wheel on your left, the front wheel on your right. They grow louder and "
     "higher with speed, and each falls silent while it is off the ground."},
    {"wheels on rough ground", "mc1lt-mud.flac", "", 0, -4, 1,
     "On mud, gravel, grass, sand or snow your wheels sound like the ground under them. The front wheel hears it "
     "two squares early. Mud slows you down."},
    {"braking", "brk1.flac", "brk", 6, 0, 0,
     "Your tyres squealing as you brake with space. You hear them only above speed 15."},
    {"braking on rough ground", "brk-mud1.flac", "brk-mud", 6, 0, 0,
     "Braking on mud, gravel, grass, sand or snow sounds like the ground you are on."},
    {"a crash", "crash.flac", "", 0, 0, 0,
     "You have crashed. The wreck flies and slides on for a while, and you hear everything from where it is. You "
     "lose 25 points."},
    {"the wreck lands", "flop1.flac", "flop", 12, 0, 0,
     "The wreck hitting the ground. If it lands on a ramp it bounces up again; otherwise you lie in the dirt for a "
     "few seconds."},
    {"walking back to your bike", "step1.flac", "step", 5, 0, 0,
     "Your footsteps as you walk back to your bike after a crash. Tap space to hurry. At the bike the engine "
     "starts again, and you hear: back on the bike."},
    {"a power trip begins", "powertrip start.flac", "", 0, 0, 0,
     "A power trip begins: with the strikeout nitro kit you cleared ten ramps in a short time. For a while your "
     "bike powers itself on, crashes cannot happen, and barriers and sky destroyers cannot stop you."},
    {"a power trip running", "power trip.flac", "", 0, -6, 1,
     "This whine goes on while a power trip runs. It rises in pitch as the power trip nears its end."},
    {"a power trip ends", "powertrip end.flac", "", 0, 0, 0,
     "The power trip is over and your bike is on its own again."},
    {"weapon radar", "rampwarn.flac", "", 0, 0, 0,
     "With a weapon selected, this ping tells you a barrier is within your weapon's reach. The closer the "
     "barrier, the louder the ping."},
    {"a machine gun shot", "mg1f1.flac", "mg1f", 54, 0, 0,
     "Your machine gun firing. Select its slot with its number key, then hold V to fire at a barrier ahead."},
    {"a red light flash", "stoplt-pass.flac", "", 0, 0, 0,
     "The camera flash of a red light you ran: 45000 points and 5000 Tarvs are gone at once. Three red lights in "
     "one race and the race is lost."},
    {"a box", "blockloop.flac", "", 0, -6, 1,
     "A box standing on the track creaks and groans. Ride into it to smash it for points."},
    {"a box breaks", "smallblockbowl1.flac", "", 0, 0, 0,
     "You smashed a box and earned points for it. The bigger the box, the bigger the crash, and the more it "
     "slows you down."},
    {"a perfect smash", "smallblockperfectdestroy.flac", "", 0, 0, 0,
     "A perfect smash: you hit the box fast enough, or during a power trip, and it sparkles as it breaks."},
    {"a box missed", "buzz.flac", "", 0, 0, 0,
     "You passed a box without smashing it, and it cost you points. Boxes are smashed by riding into them at "
     "their height."},
    {"a barrier", "wall.flac", "", 0, -6, 1,
     "The hum of a barrier standing across the track. Hitting it costs 3000 points and throws you back; a weapon "
     "or a power trip can destroy it."},
    {"hitting a barrier", "wgen-l1-1.flac", "", 0, 0, 0,
     "You rode into a barrier: 3000 points lost, and your bike is thrown back a few squares and stopped."},
    {"a barrier destroyed", "wgen-dest.flac", "", 0, 0, 0,
     "A barrier destroyed by your weapon or rammed during a power trip, crumbling to rubble. The way is free."},
    {"a bomb", "bombbeep.flac", "", 0, 0, 0,
     "The beep of a bomb. Once you come near it starts counting down, beeping faster and higher. Be clear of it "
     "before it blows, or your race is over."},
    {"a bomb about to blow", "bomb_pre.flac", "", 0, 0, 0,
     "This rising whine means a bomb is about to go off. Get away from it now."},
    {"an explosion", "bomb_explode1.flac", "bomb_explode", 5, 0, 0,
     "A bomb going off. Anyone still near it has lost the race."},
    {"the finish is near", "finishcue.flac", "", 0, 0, 0,
     "A finish-line bell struck twice: the finish is 50 squares ahead."},
    {"engineer: big ramp", "eng-rampwarn.flac", "", 0, 0, 0,
     "Your engineer warns of a big ramp ahead. Have your speed up."},
    {"engineer: ramp series", "eng-rampwarns.flac", "", 0, 0, 0,
     "Your engineer warns of a series of ramps ahead."},
    {"engineer: straighten up", "eng-nosink.flac", "", 0, 0, 0,
     "Your engineer tells you that you are leaning too far while coming down onto a ramp. Straighten up before "
     "you land."},
    {"engineer: sky destroyer high", "eng-sd1.flac", "", 0, 0, 0,
     "Your engineer warns of a sky destroyer high above the ramps ahead."},
    {"engineer: sky destroyer at middle height", "eng-sd2.flac", "", 0, 0, 0,
     "Your engineer warns of a sky destroyer at middle height above the ramps ahead."},
    {"engineer: sky destroyer low", "eng-sd3.flac", "", 0, 0, 0,
     "Your engineer warns of a sky destroyer low above the ramps ahead. Keep your jumps short."},
    {"engineer: orange light", "eng-st2.flac", "", 0, 0, 0,
     "Your engineer warns that the stop light ahead is orange. Pass it at 55 or slower."},
    {"engineer: red light", "eng-st3.flac", "", 0, 0, 0,
     "Your engineer warns that the stop light ahead is red. Stop before it until it turns green."},
    {"engineer: barrier", "eng-wall.flac", "", 0, 0, 0,
     "Your engineer warns of a barrier ahead."},
    {"engineer: a remark", "eng-crash.flac", "", 0, 0, 0,
     "Now and then, while you lie in the dirt after a crash, your engineer has something to say about it."},
    {"track music", "music1.flac", "", 0, -6, 1,
     "Every track has its music. It fades as you climb, and a second layer joins it while you are in the air."},
    {"track music in the air", "music1-b.flac", "", 0, -6, 1,
     "The second layer of a track's music, full only while you are in the air."},
    {"a track's story", "storystart.flac", "", 0, 0, 0,
     "A track may open with a story. This sound begins it; a page turning takes you to the next page."},
    {"a page of the story", "storyscroll.flac", "", 0, 0, 0,
     "The next page of a track's story."},
    {"the story ends", "storyend.flac", "", 0, 0, 0,
     "The track's story is over, and the race begins."},
    {"you won", "youwin.flac", "", 0, -6, 1,
     "This music plays after a race you won, while you hear your time, your score and your reward."},
    {"you lost", "youfail.flac", "", 0, -6, 1,
     "This music plays after a race you lost, while you hear why."},
    {"a sky destroyer falls", "skyfall.flac", "", 0, -4, 1,
     "The rubble of a sky destroyer you collided with, crumbling to the ground. Your race is over."},
    {"a new record", "newtime.flac", "", 0, 0, 0,
     "You have set a new best time on this track."},
    {"a new place", "a_new_place1.flac", "a_new_place", 5, 0, 0,
     "A new track is open to you, or you have completed a whole tour."},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run, and secondList simply asks
// for it again each time it needs it. The list is reached only with extraRaceAnnouncements on,
// through the first list's more sounds item.
std::span<const LearnedSound> moreSoundList() { return moreList; }

}  // namespace tarvex
