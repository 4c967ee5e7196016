# The Windows build's tests, run through Wine: the agent's tests over fakes. The tests that drive
# the agent on simulated PCs need the simulated host, which exists on Linux only; the installed
# agent is tested end to end by dw_agent_wine_e2e below.
file(GLOB DW_AGENT_TESTS CONFIGURE_DEPENDS tests/*.cpp)
list(FILTER DW_AGENT_TESTS EXCLUDE REGEX
     "/(AgentProcess[A-Za-z]*|SchemesOnSimTest|DefragOnSimTest|SimAreas|ProgramRun)\\.cpp$")
add_executable(dw_agent_tests ${DW_AGENT_TESTS})
target_link_libraries(dw_agent_tests PRIVATE dw::agent_core GTest::gmock_main)
dw_add_wine_test(dw_agent_tests)

# dwAgent.msi: wixl builds the package from msi/dwAgent.wxs; msibuild adds the table wixl cannot
# express (msi/RemoveFile.idt, the agent's own files at uninstall).
find_program(DW_WIXL wixl REQUIRED)
find_program(DW_MSIBUILD msibuild REQUIRED)
set(DW_AGENT_MSI "${CMAKE_CURRENT_BINARY_DIR}/dwAgent.msi")
add_custom_command(
  OUTPUT "${DW_AGENT_MSI}"
  # wixl takes the program's path relative to where it runs.
  COMMAND "${DW_WIXL}" -a x64 -D "AgentExe=$<TARGET_FILE_NAME:dwAgent>"
          -D "Version=${PROJECT_VERSION}" -o "${DW_AGENT_MSI}"
          "${CMAKE_CURRENT_SOURCE_DIR}/msi/dwAgent.wxs"
  COMMAND "${DW_MSIBUILD}" "${DW_AGENT_MSI}" -i "${CMAKE_CURRENT_SOURCE_DIR}/msi/RemoveFile.idt"
  WORKING_DIRECTORY "$<TARGET_FILE_DIR:dwAgent>"
  DEPENDS dwAgent msi/dwAgent.wxs msi/RemoveFile.idt
  COMMENT "Packaging dwAgent.msi")
add_custom_target(dwAgent_msi ALL DEPENDS "${DW_AGENT_MSI}")

# The installed agent end to end under Wine, in network namespaces of its own (needs root).
add_executable(dw_agent_wine_e2e tests/wine/AgentOnWineTest.cpp)
target_include_directories(dw_agent_wine_e2e PRIVATE tests)
# The agent's core for Asio and the protocol's framing of the test's client.
target_link_libraries(dw_agent_wine_e2e PRIVATE dw::agent_core dw::platform_win32 GTest::gtest_main)
add_dependencies(dw_agent_wine_e2e dwAgent dwAgent_msi)
add_test(NAME dw_agent_wine_e2e COMMAND "${PROJECT_SOURCE_DIR}/scripts/wine-e2e"
                                        "$<TARGET_FILE:dw_agent_wine_e2e>")
set_tests_properties(
  dw_agent_wine_e2e
  PROPERTIES LABELS wine TIMEOUT 600
             ENVIRONMENT "DW_AGENT_EXE=$<TARGET_FILE:dwAgent>;DW_AGENT_MSI=${DW_AGENT_MSI}")
