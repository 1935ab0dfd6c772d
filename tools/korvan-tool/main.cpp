#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help")) {
    std::printf("usage: korvan-tool COMMAND [ARGS]\n");
    return argc < 2 ? 1 : 0;
  }
  std::fprintf(stderr, "korvan-tool: unknown command '%s'\n", argv[1]);
  return 1;
}
