#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

struct Parsed {
  int status;
  vorrak::CommandLine commandLine;
  std::string output;
  std::string errors;
};

Parsed parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "vorrak");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  Parsed parsed;
  std::ostringstream output;
  std::ostringstream errors;
  parsed.status =
      vorrak::parseCommandLine(static_cast<int>(argv.size()), argv.data(), parsed.commandLine, output, errors);
  parsed.output = output.str();
  parsed.errors = errors.str();
  return parsed;
}

TEST(CommandLineTest, DefaultsOpenAWindowAndRunUntilItCloses) {
  const Parsed parsed = parse({});
  EXPECT_EQ(parsed.status, -1);
  const gx::GxSurfaceOptions surface = parsed.commandLine.surfaceOptions();
  EXPECT_EQ(surface.width, 960);
  EXPECT_EQ(surface.height, 640);
  EXPECT_FALSE(surface.headless);
  EXPECT_FALSE(surface.fullscreen);
  const gx::GxFrameDriverOptions frames = parsed.commandLine.frameOptions();
  EXPECT_FALSE(frames.fixedStep);
  EXPECT_EQ(frames.runFrames, 0);
  EXPECT_TRUE(frames.capturePath.empty());
}

TEST(CommandLineTest, EveryOptionReachesTheSurfaceOrTheFrameDriver) {
  const Parsed parsed = parse({"--resources", ".", "--size", "1280x800", "--fullscreen", "--headless", "--fixed-step",
                               "--frames", "30", "--capture", "shot.png", "--capture-frame", "12"});
  ASSERT_EQ(parsed.status, -1) << parsed.errors;
  EXPECT_EQ(parsed.commandLine.resources, ".");
  const gx::GxSurfaceOptions surface = parsed.commandLine.surfaceOptions();
  EXPECT_EQ(surface.width, 1280);
  EXPECT_EQ(surface.height, 800);
  EXPECT_TRUE(surface.fullscreen);
  EXPECT_TRUE(surface.headless);
  const gx::GxFrameDriverOptions frames = parsed.commandLine.frameOptions();
  EXPECT_TRUE(frames.fixedStep);
  EXPECT_EQ(frames.runFrames, 30);
  EXPECT_EQ(frames.capturePath, "shot.png");
  EXPECT_EQ(frames.captureFrame, 12);
}

TEST(CommandLineTest, HelpAndBadArgumentsEndTheRun) {
  Parsed parsed = parse({"--help"});
  EXPECT_EQ(parsed.status, 0);
  for (const char* option :
       {"--resources", "--size", "--fullscreen", "--headless", "--fixed-step", "--frames", "--capture"})
    EXPECT_NE(parsed.output.find(option), std::string::npos) << option;

  const struct {
    std::vector<std::string> arguments;
    const char* why;
  } rows[] = {
      {{"--size", "1280"}, "no height"},
      {{"--size", "0x600"}, "empty side"},
      {{"--size", "800x600x2"}, "trailing text"},
      {{"--size", "99999x600"}, "too large"},
      {{"--frames", "-3"}, "negative count"},
      {{"--resources", "/no/such/folder"}, "missing folder"},
      {{"--capture", "shot.png"}, "no frame to capture"},
      {{"--teleport"}, "unknown option"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    parsed = parse(row.arguments);
    EXPECT_GT(parsed.status, 0);
    EXPECT_FALSE(parsed.errors.empty());
  }
}

}  // namespace
