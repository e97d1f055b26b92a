// The fixture every end-to-end test starts from: the simulated host reset to the game
// build as it is at start-up, and helpers to load a fresh copy of the plug-in into it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "hostsim/hostsim.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override { sim::ResetHost(); }

    // Loads a fresh copy of the plug-in with `ini` as its settings file.
    sim::LoadedPlugin Load(const char* ini = "", const std::string& fileName = "hud.asi") {
        sim::LoadedPlugin plugin = sim::LoadPlugin(ini, fileName);
        EXPECT_NE(plugin.module, nullptr) << "could not load " << plugin.path;
        return plugin;
    }
};

// Whether `address` lies inside the loaded module's image.
inline bool InModule(const sim::LoadedPlugin& plugin, uint32_t address) {
    const uint8_t* base = static_cast<const uint8_t*>(plugin.module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const uint32_t start = sim::Address(base);
    return address >= start && address < start + nt->OptionalHeader.SizeOfImage;
}

// Where a call instruction at `site` goes.
inline uint32_t CallTarget(uint32_t site) { return site + 5 + sim::At<uint32_t>(site + 1); }
