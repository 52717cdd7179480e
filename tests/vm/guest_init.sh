#!/bin/busybox sh
# shellcheck shell=sh disable=SC2154 # card_fs, card_mount and card_options come from guest.conf
# PID 1 of the card test guest (packed as /init by card_vm.sh). It mounts the host's tree over 9p,
# mounts the card over the folder the host named, runs the host's command in a chroot of the host's
# tree, and unmounts the card before powering off, so the image on the host is consistent.
# Everything it reports goes into the job folder the host named on the kernel command line.
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
exec </dev/null >/dev/console 2>&1

job=""
say() { echo "card_vm guest: $*"; }
# A failure before the command ran leaves guest-error behind; the host prints the console then.
fail() {
    say "$*"
    [ -n "$job" ] && echo "$*" >"/host$job/guest-error"
    sync
    poweroff -f
}

for module in $(cat /modules.order); do
    insmod "/lib/modules/$module" || fail "insmod $module failed"
done
# 256 KiB messages: the command's programs and libraries are read over 9p, and the default size
# makes loading a Qt program several times slower.
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 host /host || fail "9p mount of the host failed"

for word in $(cat /proc/cmdline); do
    case "$word" in navak_job=*) job="${word#navak_job=}" ;; esac
done
[ -n "$job" ] && [ -f "/host$job/guest.conf" ] || fail "no job folder on the kernel command line"
# Written by card_vm.sh: card_fs, card_mount, card_options.
# shellcheck source=/dev/null
. "/host$job/guest.conf"

# virtio_blk probes as it loads, but give the node a moment on a slow host.
tries=50
while [ ! -b /dev/vda ] && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
# What programs in the chroot expect to find; these mounts are the guest's own, the host's stay as
# they are.
mount -t proc proc /host/proc
mount -t sysfs sys /host/sys
mount -t devtmpfs dev /host/dev
mkdir -p /host/dev/pts /host/dev/shm
mount -t devpts devpts /host/dev/pts
mount -t tmpfs shm /host/dev/shm

# Behind device-mapper where the host asked for it: a linear table the command may swap for a
# misbehaving one (dm-flakey's). The host's dmsetup, with no udev in the guest to make the nodes.
device=/dev/vda
dmsetup() { DM_DISABLE_UDEV=1 chroot /host /usr/sbin/dmsetup "$@"; }
if [ -n "$card_mapper" ]; then
    dmsetup create "$card_mapper" --table "0 $(blockdev --getsz /dev/vda) linear /dev/vda 0" ||
        fail "device-mapper's $card_mapper over the card could not be made"
    device="/dev/mapper/$card_mapper"
fi
card="/host$card_mount"
mount -t "$card_fs" ${card_options:+-o "$card_options"} "$device" "$card" || fail "mounting the $card_fs card on $card_mount failed"

cut -d' ' -f1 /proc/uptime >"/host$job/uptime-start"
chroot /host /usr/bin/env -i /bin/sh "$job/run.sh" >"/host$job/stdout" 2>"/host$job/stderr"
echo $? >"/host$job/rc"
cut -d' ' -f1 /proc/uptime >"/host$job/uptime-end"

# Whatever the command left running would keep the card busy.
kill -9 -1 2>/dev/null
sleep 0.1
sync
umount "$card" || fail "unmounting the card failed; the image may be inconsistent"
if [ -n "$card_mapper" ]; then
    dmsetup remove "$card_mapper" || fail "device-mapper's $card_mapper could not be taken down"
fi
umount /host/dev/shm /host/dev/pts /host/dev /host/sys /host/proc
echo clean >"/host$job/card-unmounted"
sync
poweroff -f
