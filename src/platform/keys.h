#pragma once
#include <cstdint>

namespace tarvex {

// Keys are identified by physical position, numbered with the DirectInput scan
// codes that players' habits and the key tables of the game are written in.
namespace key {
constexpr int Escape = 0x01;
constexpr int D1 = 0x02, D2 = 0x03, D3 = 0x04, D4 = 0x05, D5 = 0x06;
constexpr int D6 = 0x07, D7 = 0x08, D8 = 0x09, D9 = 0x0A, D0 = 0x0B;
constexpr int Minus = 0x0C, Equals = 0x0D, Backspace = 0x0E, Tab = 0x0F;
constexpr int Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16, I = 0x17;
constexpr int O = 0x18, P = 0x19, LeftBracket = 0x1A, RightBracket = 0x1B, Return = 0x1C;
constexpr int LeftControl = 0x1D;
constexpr int A = 0x1E, S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24, K = 0x25;
constexpr int L = 0x26, Semicolon = 0x27, Apostrophe = 0x28, Grave = 0x29, LeftShift = 0x2A;
constexpr int Backslash = 0x2B;
constexpr int Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F, B = 0x30, N = 0x31, M = 0x32;
constexpr int Comma = 0x33, Period = 0x34, Slash = 0x35, RightShift = 0x36;
constexpr int NumpadMultiply = 0x37, LeftAlt = 0x38, Space = 0x39, CapsLock = 0x3A;
constexpr int F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40;
constexpr int F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44, F11 = 0x57, F12 = 0x58;
constexpr int NumLock = 0x45, ScrollLock = 0x46;
constexpr int NumpadEnter = 0x9C, RightControl = 0x9D, RightAlt = 0xB8;
constexpr int Home = 0xC7, Up = 0xC8, PageUp = 0xC9, Left = 0xCB, Right = 0xCD;
constexpr int End = 0xCF, Down = 0xD0, PageDown = 0xD1, Insert = 0xD2, Delete = 0xD3;
constexpr int Count = 256;  // scan codes are below this
}  // namespace key

// The key's name as scripts and messages write it ("Return", "A", "PageDown"),
// and back; -1 for an unknown name.
const char* keyName(int code);
int keyFromName(const char* name);

}  // namespace tarvex
