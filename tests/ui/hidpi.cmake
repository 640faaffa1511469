# The HiDPI test starts an X server of its own at the resolution it is given: 96 DPI for the
# test made from hidpi_test.cpp, 192 DPI (a screen scaled by 2) for this second run of it.
add_test(NAME ui.hidpi_test_192 COMMAND ui_hidpi_test)
set_tests_properties(ui.hidpi_test_192 PROPERTIES LABELS ui TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;OCTAVUE_TEST_DPI=192")
