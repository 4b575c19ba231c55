# Read by ctest after the discovered tests: the drive path's tests that play many seconds of a
# disc carry the label slow instead of unit.
set_tests_properties(
  EmulatedDrive.DrivePathTest.ASlowDriveNeverHoldsUpTheInterfaceThreadAndPlaysOnWithoutNoise
  EmulatedDrive.DrivePathTest.ADriveThatVanishesWhilePlayingIsOpenAndLeftAlone
  PROPERTIES LABELS slow)
