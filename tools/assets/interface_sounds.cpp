// Menus, dialogs and the shop (heard in the interface pool).
#include "catalogue.h"

namespace tarvex::assets {

namespace {

// A short percussive click: a noise tick through a band filter over a faint tone.
Wave click(Rng& rng, double hz, double q, double tau, double toneHz, float tone) {
    Wave w = noiseBurst(tau * 8, rng, 2, hz, q, [&](double t) { return decay(t, tau); });
    if (tone > 0) mix(w, glide(tau * 8, [&](double) { return toneHz; }, {1.0f}, [&](double t) { return decay(t, tau * 1.5); }),
                      0, tone);
    return w;
}

// Air moving past: band noise swept from one centre to another, swelling in or out.
Wave whoosh(Rng& rng, double seconds, double fromHz, double toHz, bool swellIn) {
    Wave w = whiteNoise(samplesFor(seconds), rng);
    Biquad f = bandpass(fromHz, 2.0);
    for (size_t i = 0; i < w.size(); ++i) {
        double u = double(i) / double(w.size());
        if (i % 64 == 0) retune(f, 2, fromHz * std::pow(toHz / fromHz, u), 2.0);
        double env = swellIn ? std::pow(u, 1.5) * (1 - std::pow(u, 12)) : std::pow(1 - u, 1.5) * std::min(1.0, u * 20);
        w[i] = f.run(w[i]) * float(env);
    }
    return w;
}

// A bell shaken a few times, optionally sagging in pitch as it falls.
Wave shopBell(Rng& rng, double sag) {
    Wave out;
    for (int k = 0; k < 4; ++k) {
        double hz = 2350 * std::pow(sag, k) * rng.range(0.99, 1.01);
        mix(out, bell(0.9, hz, {1.0, 2.76, 5.4, 8.93}, {0.35, 0.2, 0.1, 0.05}, 0.7f), long(samplesFor(0.11 * k)),
            1.0f - 0.18f * float(k));
    }
    return out;
}

}  // namespace

void addInterfaceSounds(Catalogue& out) {
    // Main menu: a soft click, and two-note chimes rising to open and falling to close.
    out.push_back({"menu1_move.flac", [](Rng& r) { return oneShot(click(r, 2500, 1.5, 0.006, 1800, 0.4f), -6); }});
    out.push_back({"menu1_open.flac", [](Rng&) { return oneShot(chime({76, 83}, 0.09, 0.6), -4); }});
    out.push_back({"menu1_close.flac", [](Rng&) { return oneShot(chime({83, 76}, 0.09, 0.6), -4); }});
    // Hangar: a metallic tick; a garage door's heavy thunk with a rattle.
    out.push_back({"menu2_move.flac", [](Rng&) {
                       return oneShot(bell(0.12, 3100, {1.0, 1.52, 2.03, 2.71}, {0.03, 0.02, 0.015, 0.01}), -6);
                   }});
    out.push_back({"menu2_conf.flac", [](Rng& r) {
                       Wave w = thud(0.5, 90, 0.5, 0.12);
                       mix(w, noiseBurst(0.5, r, 0, 400, 0.8, [](double t) { return decay(t, 0.06); }), 0, 0.8f);
                       for (int k = 0; k < 6; ++k)
                           mix(w, click(r, 1400, 3, 0.004, 0, 0), long(samplesFor(0.05 + 0.035 * k)), 0.25f);
                       return oneShot(w, -3);
                   }});
    // Exit prompt and lists: a dry tick; a firm low click.
    out.push_back({"menu3_move.flac", [](Rng& r) { return oneShot(click(r, 4200, 2.0, 0.003, 0, 0), -8); }});
    out.push_back({"menu3_enter.flac", [](Rng& r) {
                       Wave w = thud(0.12, 170, 0.7, 0.03);
                       mix(w, click(r, 1800, 1.2, 0.004, 0, 0), 0, 0.6f);
                       return oneShot(w, -4);
                   }});
    // Sound picker: sixteen soft ticks, each a step higher and a shade brighter; whooshes in and out.
    for (int i = 1; i <= 16; ++i)
        out.push_back({"menu4_move" + std::to_string(i) + ".flac", [i](Rng& r) {
                           double hz = 900 * std::pow(2.0, (i - 1) / 12.0);
                           return oneShot(click(r, hz * 2, 1.0 + 0.2 * i, 0.007, hz, 0.5f), -7);
                       }});
    out.push_back({"menu4_open.flac", [](Rng& r) { return oneShot(whoosh(r, 0.45, 300, 3000, true), -4); }});
    out.push_back({"menu4_exit.flac", [](Rng& r) { return oneShot(whoosh(r, 0.45, 3000, 300, false), -4); }});
    // Track selection: a click on a sheet-metal road sign; a quick engine blip.
    out.push_back({"menu5_move.flac", [](Rng& r) {
                       Wave w = bell(0.25, 620, {1.0, 2.31, 3.62, 5.1}, {0.06, 0.04, 0.03, 0.02}, 0.9f);
                       mix(w, click(r, 3000, 1.0, 0.003, 0, 0), 0, 0.7f);
                       return oneShot(w, -5);
                   }});
    out.push_back({"menu5_enter.flac", [](Rng& r) {
                       EngineShape shape;
                       Wave steady = engineLoop(0.7, 60, shape, r), w(steady.size());
                       // Rev up and back down by reading the steady note faster in the middle.
                       double pos = 0;
                       for (size_t i = 0; i < w.size(); ++i) {
                           double u = double(i) / double(w.size());
                           double rate = 1.0 + 1.6 * std::sin(kPi * std::min(1.0, u * 1.6));
                           size_t at = size_t(pos) % steady.size();
                           w[i] = steady[at] * float(std::min(1.0, (1 - u) * 5));
                           pos += rate;
                       }
                       return oneShot(w, -3);
                   }});
    // Weapons service: a small tool clinking; a wrench ratchet.
    out.push_back({"menu6_move.flac", [](Rng&) {
                       return oneShot(bell(0.3, 4700, {1.0, 1.47, 2.09, 2.56}, {0.08, 0.05, 0.03, 0.02}), -7);
                   }});
    out.push_back({"menu6_enter.flac", [](Rng& r) {
                       Wave w;
                       for (int k = 0; k < 7; ++k)
                           mix(w, click(r, 2600 + 150 * k, 4.0, 0.005, 1300, 0.3f), long(samplesFor(0.03 * k)));
                       return oneShot(w, -4);
                   }});
    // Shop: a cash register's key tick; the register's ding.
    out.push_back({"smenu_move.flac", [](Rng& r) {
                       Wave w = click(r, 1600, 2.0, 0.005, 0, 0);
                       mix(w, bell(0.15, 3900, {1.0, 2.7}, {0.04, 0.02}), 0, 0.15f);
                       return oneShot(w, -6);
                   }});
    out.push_back({"smenu_enter.flac", [](Rng& r) {
                       Wave w = click(r, 1400, 1.5, 0.006, 0, 0);
                       mix(w, bell(1.2, 2093, {1.0, 2.0, 3.01, 4.23}, {0.5, 0.3, 0.15, 0.08}), long(samplesFor(0.02)));
                       return oneShot(w, -3);
                   }});
    out.push_back({"shopopen.flac", [](Rng& r) { return oneShot(shopBell(r, 1.0), -3); }});
    out.push_back({"shopclose.flac", [](Rng& r) { return oneShot(shopBell(r, 0.92), -4); }});
    // A purchase: a bright four-note fanfare over a short air-wrench burst.
    out.push_back({"upgrade.flac", [](Rng& r) {
                       Wave w = chime({72, 76, 79, 84}, 0.07, 0.7, 1.0f);
                       mix(w, noiseBurst(0.25, r, 2, 5000, 1.0, [](double t) { return adsr(t, 0.01, 0.15, 0.03); }), 0,
                           0.3f);
                       return oneShot(w, -2);
                   }});
    // Dialogs: a soft blip gliding up to open, down to close.
    out.push_back({"dlgopen1.flac", [](Rng&) {
                       return oneShot(glide(0.14, [](double u) { return 520 + 400 * u; }, {1.0f, 0.2f},
                                            [](double t) { return adsr(t, 0.01, 0.08, 0.03); }),
                                      -5);
                   }});
    out.push_back({"dlgclose1.flac", [](Rng&) {
                       return oneShot(glide(0.14, [](double u) { return 920 - 400 * u; }, {1.0f, 0.2f},
                                            [](double t) { return adsr(t, 0.01, 0.08, 0.03); }),
                                      -5);
                   }});
}

}  // namespace tarvex::assets
