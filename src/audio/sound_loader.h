#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// Opens the named pack as the given pool's sound pack; "" closes it. A pack
// that does not open leaves the pool's state as it was, silently.
void setPoolPack(int32_t pool, const std::string& fileName);
bool poolPackOpen(int32_t pool);

}  // namespace tarvex
