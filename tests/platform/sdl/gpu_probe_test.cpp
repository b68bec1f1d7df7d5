// SPDX-License-Identifier: MIT
// Tests of the GPU probe over made-up /dev/dri and /sys/class/drm folders.
#include "platform/sdl/gpu_probe.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Node {
    const char *name;   // under dev/dri
    const char *driver; // what sys/class/drm/NAME/device/driver links to; null: no link
    bool usable;        // readable and writable by this process
};

class GpuProbeTest : public ::testing::Test {
  protected:
    // A table's case starts afresh with TearDown() then SetUp(): a new folder.
    void SetUp() override {
        scratch.emplace();
        fs::create_directories(nodes());
        fs::create_directories(classes());
    }
    void TearDown() override { scratch.reset(); }

    const fs::path &root() const { return scratch->path; }
    fs::path nodes() const { return root() / "dev" / "dri"; }
    fs::path classes() const { return root() / "sys" / "class" / "drm"; }

    void add(const Node &node) {
        const fs::path file = nodes() / node.name;
        std::ofstream{file}; // NOLINT(bugprone-unused-raii): only the empty file is wanted
        chmod(file.c_str(), node.usable ? 0600 : 0);
        if (!node.driver) return;
        const fs::path device = classes() / node.name / "device";
        fs::create_directories(device);
        fs::create_symlink(std::string("../../../bus/pci/drivers/") + node.driver,
                           device / "driver");
    }

    bool probe() const { return gpuPresent(nodes().c_str(), classes().c_str()); }

    std::optional<TempDir> scratch;
};

TEST_F(GpuProbeTest, OnlyAUsableRenderNodeOfAGpuDriverCounts) {
    struct Case {
        const char *name;
        std::vector<Node> nodes;
        bool gpu;
    };
    const Case cases[] = {
        {"no node at all", {}, false},
        {"a GPU's render node", {{"renderD128", "amdgpu", true}}, true},
        {"a software driver's node", {{"renderD128", "vgem", true}}, false},
        {"software first, then a GPU",
         {{"renderD128", "vkms", true}, {"renderD129", "i915", true}},
         true},
        // The primary node is not what OpenGL renders through off screen.
        {"a card node only", {{"card0", "amdgpu", true}}, false},
        {"a node with no driver link", {{"renderD128", nullptr, true}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const Node &node : c.nodes)
            add(node);
        EXPECT_EQ(probe(), c.gpu);
    }
}

TEST_F(GpuProbeTest, ANodeThisProcessCannotOpenDoesNotCount) {
    // Root may open anything: the permission bits cannot stop it.
    if (geteuid() == 0) GTEST_SKIP() << "root opens every node";
    add({"renderD128", "nouveau", false});
    EXPECT_FALSE(probe());
}

TEST_F(GpuProbeTest, MissingFoldersMeanNoGpu) {
    EXPECT_FALSE(gpuPresent((root() / "nowhere").c_str(), classes().c_str()));
    add({"renderD128", "amdgpu", true});
    EXPECT_FALSE(gpuPresent(nodes().c_str(), (root() / "nowhere").c_str()));
}

} // namespace
