#!/usr/bin/env bash
# Runs a command of ours against a real FAT or exFAT card: boots Debian's own kernel under QEMU
# with the card image as a virtio disk and the host's whole tree shared over 9p, mounts the card
# over a folder of that tree, runs the command chrooted into the tree and unmounts the card before
# the guest powers off. This machine's kernel cannot mount vfat, so this is where the card code
# meets the kernel's FAT driver and its ioctls.
#
# Exit status: the command's own; 77 (with one line saying why) when the guest cannot run here;
# 124 when the guest timed out; 125 when the guest failed around the command (its console is
# printed); 2 for a wrong call.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

usage() {
    cat >&2 <<'EOF'
usage: card_vm.sh --image CARD.img --mount /host/folder [options] -- command [args...]
  --image FILE      card image (whole-device file system, no partition table)
  --mount DIR       existing folder of the host's tree; the card is mounted over it in the guest
  --fs TYPE         vfat or exfat (default: detected with blkid)
  --options OPTS    mount options for the card (default: the kernel's)
  --read-only       mount the card and attach the image read-only
  --env NAME        also pass NAME from this environment (repeatable); passed anyway: PATH, HOME,
                    LANG, LC_*, TMPDIR, TZ, XDG_RUNTIME_DIR and every NAVAK_*, QT_*, ASAN_*,
                    UBSAN_*, LSAN_* variable
  --cache DIR       where the guest's initramfs is kept (default: $NAVAK_VM_CACHE, else
                    ~/.cache/navak-vm)
  --kernel FILE     kernel to boot (default: $NAVAK_VM_KERNEL, else the newest /boot/vmlinuz-*
                    with modules)
  --timeout SEC     stop a guest that runs longer (default: $NAVAK_VM_TIMEOUT, else 180)
  --memory MIB      guest memory (default 512)
  --console FILE    keep the guest's console there
  --drive-options OPTS
                    more options for the card's -drive, e.g. QEMU's own throttling
                    (throttling.bps-write=1048576,throttling.bps-read=2097152): a card as slow
                    as a phone's
  --device-mapper   put the card behind a device-mapper device (a linear table over the disk, named
                    in NAVAK_CARD_MAPPER) that the command may reload, e.g. with dm-flakey to make
                    the card return other bytes than were written; needs the host's dmsetup
  --cut-on TEXT     kill the guest (SIGKILL: a power cut, or a card pulled, as the guest sees it)
                    as soon as the command prints a line holding TEXT; exit 0 once it is cut
  --verbose         say how long the boot and the command took
The command runs as root in the host's current folder, with the host's tree as its root, and finds
the card's mount point in NAVAK_CARD_ROOT (unless set already) and its file system in NAVAK_CARD_FS.
EOF
    exit 2
}
skip() { echo "SKIP: card_vm: $*"; exit 77; }
die() { echo "card_vm: $*" >&2; exit 2; }

image="" mount_dir="" fs="" options="" drive_options="" read_only=0 console_copy="" verbose=0 memory=512 cut_on=""
mapper=""
cache="${NAVAK_VM_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/navak-vm}"
kernel="${NAVAK_VM_KERNEL:-}"
timeout_s="${NAVAK_VM_TIMEOUT:-180}"
extra_env=()
while [ $# -gt 0 ]; do
    case "$1" in
        --image) image="${2:?}"; shift 2 ;;
        --mount) mount_dir="${2:?}"; shift 2 ;;
        --fs) fs="${2:?}"; shift 2 ;;
        --options) options="${2:?}"; shift 2 ;;
        --read-only) read_only=1; shift ;;
        --env) extra_env+=("${2:?}"); shift 2 ;;
        --cache) cache="${2:?}"; shift 2 ;;
        --kernel) kernel="${2:?}"; shift 2 ;;
        --timeout) timeout_s="${2:?}"; shift 2 ;;
        --memory) memory="${2:?}"; shift 2 ;;
        --console) console_copy="${2:?}"; shift 2 ;;
        --cut-on) cut_on="${2:?}"; shift 2 ;;
        --drive-options) drive_options="${2:?}"; shift 2 ;;
        --device-mapper) mapper=navak-card; shift ;;
        --verbose) verbose=1; shift ;;
        --) shift; break ;;
        *) usage ;;
    esac
done
[ $# -gt 0 ] && [ -n "$image" ] && [ -n "$mount_dir" ] || usage
[ -f "$image" ] || die "no card image at $image"
[ -d "$mount_dir" ] || die "no folder at $mount_dir to mount the card on"
mount_dir="$(realpath "$mount_dir")"
[ "$mount_dir" != / ] || die "the card cannot be mounted over the host's root"
[[ "$timeout_s" =~ ^[0-9]+$ && "$memory" =~ ^[0-9]+$ ]] || die "--timeout and --memory take whole numbers"

# What the guest needs, checked before anything is built.
[ "$(id -u)" -eq 0 ] || skip "needs root (the host's tree is shared with the guest as root)"
command -v qemu-system-x86_64 >/dev/null || skip "no qemu-system-x86_64 (Debian package qemu-system-x86)"
command -v modprobe >/dev/null || skip "no modprobe (Debian package kmod)"
command -v cpio >/dev/null || skip "no cpio"
busybox="$(command -v busybox || true)"
[ -n "$busybox" ] && ! ldd "$busybox" >/dev/null 2>&1 || skip "no static busybox (Debian package busybox-static)"
if [ -z "$kernel" ]; then
    for candidate in $(ls /boot/vmlinuz-* 2>/dev/null | sort -V -r); do
        [ -d "/lib/modules/${candidate#/boot/vmlinuz-}" ] && { kernel="$candidate"; break; }
    done
fi
[ -n "$kernel" ] || skip "no kernel in /boot with its modules (Debian package linux-image-amd64)"
[ -r "$kernel" ] || skip "cannot read the kernel $kernel"
[ -z "$mapper" ] || [ -x /usr/sbin/dmsetup ] || skip "no /usr/sbin/dmsetup for --device-mapper (Debian package dmsetup)"
kernel_version="${kernel##*/vmlinuz-}"
[ -d "/lib/modules/$kernel_version" ] || skip "no modules for kernel $kernel_version in /lib/modules"

if [ -z "$fs" ]; then
    fs="$(blkid -p -o value -s TYPE "$image" 2>/dev/null || true)"
fi
case "$fs" in
    vfat | exfat) ;;
    *) die "the card image holds ${fs:-no file system we know}; give --fs vfat or --fs exfat" ;;
esac

# The initramfs: static busybox, our init, and the modules (with what they depend on) for virtio,
# 9p, FAT, exFAT and device-mapper (a card made to fail and heal; dm-flakey for a card put behind
# the host's table). Kept per kernel version and per content of what goes in, so a changed init or
# module list builds a new one.
modules=(virtio_pci virtio_blk 9pnet_virtio 9p vfat exfat nls_cp437 nls_ascii nls_utf8 dm_mod)
[ -z "$mapper" ] || modules+=(dm_flakey)
key="$({ cat "$here/guest_init.sh"; echo "${modules[*]}"; sha256sum "$busybox"; } | sha256sum | cut -c1-12)"
initramfs="$cache/initramfs-$kernel_version-$key.cpio.gz"
if [ ! -f "$initramfs" ]; then
    mkdir -p "$cache"
    stage="$(mktemp -d "$cache/stage.XXXXXX")"
    mkdir -p "$stage"/{bin,dev,proc,sys,host,lib/modules}
    mknod -m 600 "$stage/dev/console" c 5 1
    cp "$busybox" "$stage/bin/busybox"
    install -m 755 "$here/guest_init.sh" "$stage/init"
    # --show-depends lists each module after what it needs, repeating shared ones: keep the first.
    modprobe -S "$kernel_version" --show-depends -a "${modules[@]}" | while read -r kind path _; do
        [ "$kind" = insmod ] || continue
        name="$(basename "$path")"
        name="${name%.xz}" name="${name%.zst}"
        [ -f "$stage/lib/modules/$name" ] && continue
        case "$path" in
            *.xz) xz -dc "$path" >"$stage/lib/modules/$name" ;;
            *.zst) zstd -qdc "$path" >"$stage/lib/modules/$name" ;;
            *) cp "$path" "$stage/lib/modules/$name" ;;
        esac
        echo "$name" >>"$stage/modules.order"
    done
    (cd "$stage" && find . | cpio -o -H newc -R 0:0 --quiet | gzip -1) >"$stage.cpio.gz"
    mv "$stage.cpio.gz" "$initramfs" # atomic: a parallel run sees the old state or the whole file
    rm -rf "$stage"
fi

# Debian's kernel is xz-compressed, and under TCG unpacking it takes about 4 s of every boot. QEMU
# boots the unpacked ELF through its PVH entry instead; where that cannot be had, the kernel as is.
boot_kernel="$cache/vmlinux-$kernel_version"
if [ ! -f "$boot_kernel" ]; then
    offset="$(grep -abo -m1 $'\xfd7zXZ' "$kernel" | cut -d: -f1 || true)"
    # xz stops after its stream, so tail's end of the pipe is cut: read it as a file instead.
    if [ -n "$offset" ] && xz -dc --single-stream <(tail -c +$((offset + 1)) "$kernel") >"$boot_kernel.$$" 2>/dev/null &&
        [[ "$(readelf -n "$boot_kernel.$$" 2>/dev/null)" == *"(0x00000012)"* ]]; then # the PVH entry
        mv "$boot_kernel.$$" "$boot_kernel"
    else
        rm -f "$boot_kernel.$$"
        boot_kernel="$kernel"
    fi
fi

# The job folder: what the guest runs and where it reports. It is reached over 9p at the same
# path, which goes on the kernel command line, so it must not hold blanks.
job="$(mktemp -d "${TMPDIR:-/tmp}/card_vm.XXXXXX")"
trap 'rm -rf "$job"' EXIT
[[ "$job" != *[[:space:]]* ]] || die "the job folder $job holds blanks; set TMPDIR elsewhere"

# The command finds the card where tests look for it, unless told otherwise.
export NAVAK_CARD_ROOT="${NAVAK_CARD_ROOT:-$mount_dir}" NAVAK_CARD_FS="$fs"
[ -z "$mapper" ] || export NAVAK_CARD_MAPPER="$mapper"
quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
card_options="$options"
[ $read_only = 1 ] && card_options="ro${card_options:+,$card_options}"
{
    echo "card_fs=$(quote "$fs")"
    echo "card_mount=$(quote "$mount_dir")"
    echo "card_options=$(quote "$card_options")"
    echo "card_mapper=$(quote "$mapper")"
} >"$job/guest.conf"
{
    echo "cd $(quote "$PWD") || exit 125"
    for name in $(compgen -e); do
        case "$name" in
            PATH | HOME | LANG | LC_* | TMPDIR | TZ | XDG_RUNTIME_DIR | NAVAK_* | QT_* | ASAN_* | UBSAN_* | LSAN_*) ;;
            *) [[ " ${extra_env[*]} " == *" $name "* ]] || continue ;;
        esac
        echo "export $name=$(quote "${!name}")"
    done
    printf 'exec'
    for word in "$@"; do printf ' %s' "$(quote "$word")"; done
    echo
} >"$job/run.sh"

drive="file=$image,format=raw,if=virtio"
[ $read_only = 1 ] && drive+=",readonly=on"
[ -n "$drive_options" ] && drive+=",$drive_options"
qemu=(qemu-system-x86_64
    -accel tcg -cpu max -smp 1 -m "$memory"
    -nodefaults -no-user-config -display none -no-reboot
    -serial "file:$job/console.log" -monitor none
    -kernel "$boot_kernel" -initrd "$initramfs"
    -append "console=ttyS0 panic=-1 quiet navak_job=$job"
    -drive "$drive"
    -virtfs local,path=/,mount_tag=host,security_model=passthrough,id=host,multidevs=remap)
started=$(date +%s%N)
status=0 cut=0
if [ -z "$cut_on" ]; then
    timeout -k 5 "$timeout_s" "${qemu[@]}" </dev/null >"$job/qemu.log" 2>&1 || status=$?
else
    # The command's output reaches the job folder over 9p as it is written; the guest waits once it
    # has printed the line, so what the card holds at the kill is what it held at that moment.
    "${qemu[@]}" </dev/null >"$job/qemu.log" 2>&1 &
    guest=$!
    deadline=$(($(date +%s) + timeout_s))
    while kill -0 "$guest" 2>/dev/null; do
        if grep -qF -- "$cut_on" "$job/stdout" 2>/dev/null; then
            kill -KILL "$guest" 2>/dev/null || true
            cut=1
            break
        fi
        [ "$(date +%s)" -lt "$deadline" ] || { kill -KILL "$guest" 2>/dev/null || true; status=124; break; }
        sleep 0.02
    done
    guest_status=0
    wait "$guest" 2>/dev/null || guest_status=$?
    [ $status -ne 0 ] || [ $cut = 1 ] || status=$guest_status
fi
elapsed="$(awk -v ns=$(($(date +%s%N) - started)) 'BEGIN { printf "%.1f", ns / 1e9 }')"
[ -z "$console_copy" ] || cp "$job/console.log" "$console_copy"

[ -f "$job/stdout" ] && cat "$job/stdout"
[ -f "$job/stderr" ] && cat "$job/stderr" >&2
guest_failed() {
    echo "card_vm: $*" >&2
    echo "----- QEMU -----" >&2
    cat "$job/qemu.log" >&2
    echo "----- guest console -----" >&2
    cat "$job/console.log" >&2
    echo "-------------------------" >&2
}
if [ $cut = 1 ]; then
    echo "card_vm: the guest's power was cut at '$cut_on'"
    exit 0
elif [ $status -eq 124 ] || [ $status -eq 137 ]; then
    guest_failed "the guest did not finish within $timeout_s s"
    exit 124
elif [ -f "$job/guest-error" ]; then
    guest_failed "$(cat "$job/guest-error")"
    exit 125
elif [ ! -f "$job/rc" ] || [ ! -f "$job/card-unmounted" ]; then
    guest_failed "the guest ended (QEMU status $status) before the command finished and the card was unmounted"
    exit 125
elif [ -n "$cut_on" ]; then
    guest_failed "the command ended without printing '$cut_on', so the guest was never cut"
    exit 125
fi
if [ $verbose = 1 ]; then
    echo "card_vm: $fs card; guest up after $(cat "$job/uptime-start") s, command took" \
        "$(awk '{ printf "%.1f", $1 - $2 }' <(paste "$job/uptime-end" "$job/uptime-start")) s," \
        "$elapsed s in all" >&2
fi
exit "$(cat "$job/rc")"
