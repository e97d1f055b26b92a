// Included by each test program that loads the plug-in: when the program ends, every copy
// of the plug-in it loaded, in whatever way, must have left a log whose first line carries
// the plug-in's title and version, except the loads a test marked with sim::ExpectNoLog.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/hud_log.h"
#include "hostsim/hostsim.h"

class EveryLoadLogsItsVersion : public ::testing::Environment {
public:
    // Registered before main runs, so that no load of the program is missed.
    EveryLoadLogsItsVersion() { sim::WatchPluginLoads(); }
    void TearDown() override {
        for (const std::string& path : sim::LoadsWithoutVersionedLog())
            ADD_FAILURE() << path << ": its log does not start with \"" HUD_LOG_TITLE "\"";
    }
};

inline ::testing::Environment* const kEveryLoadLogsItsVersion =
    ::testing::AddGlobalTestEnvironment(new EveryLoadLogsItsVersion);
