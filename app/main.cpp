// Placeholder entry point until the main loop lands.
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  engine::Log::info("Korvanshade");
  return 0;
}
