# Card tests on real FAT and exFAT file systems, in a QEMU guest booting Debian's kernel
# (tests/vm/card_vm.sh); included from tests/CMakeLists.txt so every area can add one.
#
#   navak_add_vm_card_test(<name> FS <vfat|exfat> COMMAND <command> [<arg>...]
#                          [HOST_CHECK <command> [<arg>...]] [SIZE_MB <n>] [CUT_ON <text>]
#                          [DRIVE_OPTIONS <qemu -drive options>] [DEVICE_MAPPER]
#                          [ENVIRONMENT <VAR=value>...] [GUEST_TIMEOUT <s>] [TIMEOUT <s>])
#
# Each run formats a fresh image (vfat: FAT32), runs COMMAND in the guest with the card mounted at
# $NAVAK_CARD_ROOT, unmounts it, then runs HOST_CHECK on the host. DRIVE_OPTIONS go on the card's
# -drive, e.g. QEMU's throttling for a card as slow as a phone's. DEVICE_MAPPER mounts the card
# through a device-mapper device named in $NAVAK_CARD_MAPPER, whose table COMMAND may swap. Both see NAVAK_CARD_ROOT,
# NAVAK_CARD_FS and NAVAK_CARD_IMAGE. Commands may be generator expressions
# ($<TARGET_FILE:tst_installer_card>). The guest gets what navak_add_test gives a test (offscreen
# Qt, fatal warnings, a runtime folder) plus ENVIRONMENT: card_vm.sh passes NAVAK_*, QT_* and the
# sanitizers' variables through. Needs root, QEMU and a kernel in /boot; skips otherwise.
set(NAVAK_VM_DIR ${CMAKE_CURRENT_LIST_DIR})

function(navak_add_vm_card_test name)
  cmake_parse_arguments(ARG "DEVICE_MAPPER" "FS;SIZE_MB;GUEST_TIMEOUT;TIMEOUT;CUT_ON;DRIVE_OPTIONS" "COMMAND;HOST_CHECK;ENVIRONMENT" ${ARGN})
  if(NOT ARG_FS MATCHES "^(vfat|exfat)$" OR NOT ARG_COMMAND)
    message(FATAL_ERROR "navak_add_vm_card_test(${name}): FS vfat or exfat and a COMMAND are needed")
  endif()
  if(NOT ARG_SIZE_MB)
    set(ARG_SIZE_MB 64)
  endif()
  # A boot takes 5-10 s here under TCG; the limits leave room for a busy machine and for a check
  # that boots a second guest.
  if(NOT ARG_GUEST_TIMEOUT)
    set(ARG_GUEST_TIMEOUT 120)
  endif()
  if(NOT ARG_TIMEOUT)
    math(EXPR ARG_TIMEOUT "2 * ${ARG_GUEST_TIMEOUT} + 30")
  endif()
  set(check)
  if(ARG_CUT_ON)
    list(APPEND check --cut-on ${ARG_CUT_ON})
  endif()
  if(ARG_DRIVE_OPTIONS)
    list(APPEND check --drive-options ${ARG_DRIVE_OPTIONS})
  endif()
  if(ARG_DEVICE_MAPPER)
    list(APPEND check --device-mapper)
  endif()
  foreach(word IN LISTS ARG_HOST_CHECK)
    list(APPEND check --check ${word})
  endforeach()
  add_test(NAME ${name}
    COMMAND ${NAVAK_VM_DIR}/card_test.sh --fs ${ARG_FS} --size-mb ${ARG_SIZE_MB}
      --work ${CMAKE_CURRENT_BINARY_DIR}/${name} ${check} -- ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES
    LABELS vm SKIP_RETURN_CODE 77 TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FATAL_WARNINGS=1;XDG_RUNTIME_DIR=${NAVAK_TEST_RUNTIME_DIR};NAVAK_VM_CACHE=${PROJECT_BINARY_DIR}/vm-cache;NAVAK_VM_TIMEOUT=${ARG_GUEST_TIMEOUT};${ARG_ENVIRONMENT}")
endfunction()
