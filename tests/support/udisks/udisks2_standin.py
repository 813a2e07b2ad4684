'''A stand-in for the UDisks2 service, with only what Porukano uses of it

The manager object at /org/freedesktop/UDisks2 is an object manager. Each stick is two objects:
a drive (org.freedesktop.UDisks2.Drive) and a block device with a file system on it
(org.freedesktop.UDisks2.Block and .Filesystem). The tests play the desktop and the user through
the methods below on org.freedesktop.DBus.Mock of the manager object:

  AddStick(name, label, uuid, mount_point)   plugged in; mount_point '' when the desktop left it
                                             unmounted
  MountStick(name, mount_point)              the desktop mounted it
  RemoveStick(name)                          pulled out
  SetBusy(name, busy)                        an unmount is refused while busy
  Events()                                   what the program asked for: "Mount NAME",
                                             "Unmount NAME", "PowerOff NAME"

Parameters: MountBase, the folder Filesystem.Mount mounts a stick in (as NAME below it; the
folder is made, as a mount would make it).
'''

import os

import dbus

from dbusmock import MOCK_IFACE
import dbusmock.mockobject as mockobject

SYSTEM_BUS = True
BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2'
MAIN_IFACE = 'org.freedesktop.UDisks2.Manager'
IS_OBJECT_MANAGER = True

BLOCK = 'org.freedesktop.UDisks2.Block'
FILESYSTEM = 'org.freedesktop.UDisks2.Filesystem'
DRIVE = 'org.freedesktop.UDisks2.Drive'
ERROR = 'org.freedesktop.UDisks2.Error.'

_state = {'base': '/nonexistent', 'events': [], 'busy': set()}


def load(mock, parameters):
    _state['base'] = str(parameters.get('MountBase', '/nonexistent'))
    mock.AddProperties(MAIN_IFACE, dbus.Dictionary({'Version': '2.9.4'}, signature='sv'))


def _block_path(name):
    return '/org/freedesktop/UDisks2/block_devices/' + name


def _drive_path(name):
    return '/org/freedesktop/UDisks2/drives/' + name


def _mount_points(mount_point):
    points = [dbus.ByteArray(mount_point.encode() + b'\0')] if mount_point else []
    return dbus.Array(points, signature='ay')


def _name_of(obj):
    return obj.path.rsplit('/', 1)[1]


def _mount(self, options):
    name = _name_of(self)
    if self.props[FILESYSTEM]['MountPoints']:
        raise dbus.exceptions.DBusException('already mounted', name=ERROR + 'AlreadyMounted')
    label = str(self.props[BLOCK]['IdLabel']) or name
    point = os.path.join(_state['base'], label)
    os.makedirs(point, exist_ok=True)
    _state['events'].append('Mount ' + name)
    self.UpdateProperties(FILESYSTEM, {'MountPoints': _mount_points(point)})
    return point


def _unmount(self, options):
    name = _name_of(self)
    if name in _state['busy']:
        _state['events'].append('Unmount refused ' + name)
        raise dbus.exceptions.DBusException('target is busy', name=ERROR + 'DeviceBusy')
    if not self.props[FILESYSTEM]['MountPoints']:
        raise dbus.exceptions.DBusException('not mounted', name=ERROR + 'NotMounted')
    _state['events'].append('Unmount ' + name)
    self.UpdateProperties(FILESYSTEM, {'MountPoints': _mount_points('')})


def _power_off(self, options):
    name = _name_of(self)
    _state['events'].append('PowerOff ' + name)
    _remove(self.object_manager, name)


def _eject(self, options):
    name = _name_of(self)
    _state['events'].append('Eject ' + name)
    _remove(self.object_manager, name)


def _remove(manager, name):
    for path in (_block_path(name), _drive_path(name)):
        if path in mockobject.objects:
            manager.EmitSignal('org.freedesktop.DBus.ObjectManager', 'InterfacesRemoved', 'oas',
                               [dbus.ObjectPath(path),
                                dbus.Array(list(mockobject.objects[path].props.keys()),
                                           signature='s')])
            manager.RemoveObject(path)


@dbus.service.method(MOCK_IFACE, in_signature='ssss', out_signature='')
def AddStick(self, name, label, uuid, mount_point):
    drive = _drive_path(name)
    self.AddObject(drive, DRIVE, dbus.Dictionary({
        'Removable': dbus.Boolean(True),
        'MediaRemovable': dbus.Boolean(False),
        'Ejectable': dbus.Boolean(False),
        'CanPowerOff': dbus.Boolean(True),
        'Vendor': 'Porukano',
        'Model': 'Stand-in stick',
    }, signature='sv'), [])
    drive_obj = mockobject.objects[drive]
    drive_obj.AddMethod(DRIVE, 'PowerOff', 'a{sv}', '', _power_off)
    drive_obj.AddMethod(DRIVE, 'Eject', 'a{sv}', '', _eject)
    self.object_manager_emit_added(drive)

    block = _block_path(name)
    self.AddObject(block, BLOCK, dbus.Dictionary({
        'Device': dbus.ByteArray(('/dev/' + name).encode() + b'\0'),
        'IdLabel': label,
        'IdUUID': uuid,
        'IdUsage': 'filesystem',
        'IdType': 'vfat',
        'HintIgnore': dbus.Boolean(False),
        'HintSystem': dbus.Boolean(False),
        'Drive': dbus.ObjectPath(drive),
    }, signature='sv'), [])
    block_obj = mockobject.objects[block]
    block_obj.AddProperties(FILESYSTEM, dbus.Dictionary(
        {'MountPoints': _mount_points(mount_point)}, signature='sv'))
    block_obj.AddMethod(FILESYSTEM, 'Mount', 'a{sv}', 's', _mount)
    block_obj.AddMethod(FILESYSTEM, 'Unmount', 'a{sv}', '', _unmount)
    self.object_manager_emit_added(block)


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def MountStick(self, name, mount_point):
    os.makedirs(mount_point, exist_ok=True)
    mockobject.objects[_block_path(name)].UpdateProperties(
        FILESYSTEM, {'MountPoints': _mount_points(mount_point)})


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def RemoveStick(self, name):
    _remove(self, name)


@dbus.service.method(MOCK_IFACE, in_signature='sb', out_signature='')
def SetBusy(self, name, busy):
    if busy:
        _state['busy'].add(name)
    else:
        _state['busy'].discard(name)


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Events(self):
    return dbus.Array(_state['events'], signature='s')
