// One program holds every fuzz target, so the test build links once instead of once per target.
// Each target's source is compiled with its two entry points renamed to gxFuzzInit_<name> and
// gxFuzzRun_<name>; the program is reached under the name fuzz_<name> (a link beside it, as
// libFuzzer re-runs argv[0] for its fork and merge modes) or with GX_FUZZ_TARGET=<name>.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define GX_FUZZ_TARGET(name)                                                          \
  extern "C" int gxFuzzInit_##name(int*, char***) __attribute__((weak));             \
  extern "C" int gxFuzzRun_##name(const unsigned char*, size_t);
#include "GxFuzzTargets.inc"
#undef GX_FUZZ_TARGET

namespace {

struct Target {
  const char* name;
  int (*init)(int*, char***);
  int (*run)(const unsigned char*, size_t);
};

const Target kTargets[] = {
#define GX_FUZZ_TARGET(name) {#name, gxFuzzInit_##name, gxFuzzRun_##name},
#include "GxFuzzTargets.inc"
#undef GX_FUZZ_TARGET
};

const Target* g_target = nullptr;

const Target* findTarget(const char* name) {
  for (const Target& target : kTargets)
    if (std::strcmp(target.name, name) == 0) return &target;
  return nullptr;
}

// "fuzz_dds" from ".../fuzz_dds"; null for any other program name.
const char* targetOfProgram(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash ? slash + 1 : path;
  return std::strncmp(base, "fuzz_", 5) == 0 ? base + 5 : nullptr;
}

}  // namespace

// Leaks inside system libraries, not ours (the list of tools/lsan.supp): the GL and windowing
// libraries of the headless targets, OpenAL Soft, and libvorbisfile, which loses a few bytes when
// it refuses some damaged headers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\n"
         "leak:libfontconfig.so\nleak:libSDL2\nleak:libdbus-1.so\nleak:libX11.so\nleak:libopenal.so\n"
         "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const char* name = std::getenv("GX_FUZZ_TARGET");
  if (!name || !*name) name = *argc > 0 ? targetOfProgram((*argv)[0]) : nullptr;
  g_target = name ? findTarget(name) : nullptr;
  if (!g_target) {
    std::fprintf(stderr, "fuzz: no target %s%s; run the program as fuzz_<target> or with GX_FUZZ_TARGET=<target>:\n",
                 name ? "named " : "given", name ? name : "");
    for (const Target& target : kTargets) std::fprintf(stderr, "  %s\n", target.name);
    std::exit(2);
  }
  return g_target->init ? g_target->init(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) { return g_target->run(data, size); }
