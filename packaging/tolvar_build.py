"""The build backend (PEP 517) behind tolvar's sdist and wheel.

Debian 12 packages no backend that drives CMake, and `python3 -m build
--no-isolation` must work offline, so this one needs only the standard
library: CMake builds the programs and installs them into a staging prefix,
and this module packs that prefix into a wheel (PEP 427) whose programs land
on the environment's PATH. The programs are fully static (the C library
too), so the wheel's tags are those of every glibc and musl Linux of its
architecture. The sdist is the git checkout's tracked files.
"""

import base64
import glob
import hashlib
import io
import os
import re
import shutil
import struct
import subprocess
import tarfile
import tempfile
import tomllib
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The wheel's targets: the config setting `target` names a toolchain file
# under cmake/ (`python3 -m build --wheel -C target=aarch64-linux-gnu`); none
# builds for this machine.
TOOLCHAINS = {"aarch64-linux-gnu": "cmake/aarch64-linux-gnu.cmake"}
# ELF e_machine values and the architectures that wheel tags name them by.
MACHINES = {62: "x86_64", 183: "aarch64"}
# A program with no interpreter and no shared library runs on every Linux
# that these tags describe: glibc from 2.17 (manylinux2014) and musl from 1.1.
STATIC_TAGS = "manylinux_2_17_{0}.manylinux2014_{0}.musllinux_1_1_{0}"


def _project():
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as file:
        project = tomllib.load(file)["project"]
    # One version for every package: CMake's project version.
    with open(os.path.join(ROOT, "CMakeLists.txt")) as file:
        project["version"] = re.search(r"project\(\s*tolvar\s+VERSION\s+([0-9.]+)", file.read())[1]
    return project


def _license_files(project):
    found = (glob.glob(pattern, root_dir=ROOT) for pattern in project["license-files"])
    return sorted({path for paths in found for path in paths})


def _metadata(project):
    lines = [
        "Metadata-Version: 2.4",
        f"Name: {project['name']}",
        f"Version: {project['version']}",
        f"Summary: {project['description']}",
        f"Keywords: {','.join(project.get('keywords', []))}",
        f"License-Expression: {project['license']}",
    ]
    lines += [f"License-File: {path}" for path in _license_files(project)]
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    lines.append("Description-Content-Type: text/markdown")
    with open(os.path.join(ROOT, project["readme"]), encoding="utf-8") as file:
        return ("\n".join(lines) + "\n\n" + file.read()).encode()


def _run(command):
    print("tolvar_build:", " ".join(command), flush=True)
    subprocess.run(command, check=True)


def get_requires_for_build_sdist(config_settings=None):
    return []


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_sdist(sdist_directory, config_settings=None):
    project = _project()
    base = f"{project['name']}-{project['version']}"
    if not os.path.exists(os.path.join(ROOT, ".git")):
        raise RuntimeError("the sdist is made from a git checkout: its tracked files")
    listing = subprocess.run(["git", "-C", ROOT, "ls-files", "-z"], check=True,
                             capture_output=True).stdout.decode()
    names = sorted(name for name in listing.split("\0")
                   if name and os.path.isfile(os.path.join(ROOT, name)))

    def normalise(info):
        info.uid = info.gid = 0
        info.uname = info.gname = ""
        info.mode = 0o755 if info.mode & 0o100 else 0o644
        return info

    archive = base + ".tar.gz"
    with tarfile.open(os.path.join(sdist_directory, archive), "w:gz",
                      format=tarfile.PAX_FORMAT) as tar:
        for name in names:
            tar.add(os.path.join(ROOT, name), f"{base}/{name}", filter=normalise)
        pkg_info = _metadata(project)
        info = normalise(tarfile.TarInfo(f"{base}/PKG-INFO"))
        info.size = len(pkg_info)
        info.mtime = os.stat(os.path.join(ROOT, "pyproject.toml")).st_mtime
        tar.addfile(info, io.BytesIO(pkg_info))
    return archive


def _elf_needs(path):
    """The ELF program's architecture, and what it needs to start: its
    interpreter (PT_INTERP) and its shared libraries (DT_NEEDED entries)."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:6] != b"\x7fELF\x02\x01":
        raise RuntimeError(f"{path} is not a 64-bit little-endian ELF program")
    machine, = struct.unpack_from("<H", data, 18)
    phoff, = struct.unpack_from("<Q", data, 32)
    phentsize, phnum = struct.unpack_from("<HH", data, 54)
    needs = []
    for index in range(phnum):
        kind, _, offset, _, _, size = struct.unpack_from("<IIQQQQ", data, phoff + index * phentsize)
        if kind == 3:  # PT_INTERP
            needs.append("interpreter " + data[offset:offset + size].rstrip(b"\0").decode())
        elif kind == 2:  # PT_DYNAMIC: 16-byte (tag, value) entries
            tags = [struct.unpack_from("<qQ", data, offset + at)[0] for at in range(0, size, 16)]
            if tags.count(1):  # DT_NEEDED
                needs.append(f"{tags.count(1)} shared libraries")
    return MACHINES.get(machine, f"machine {machine}"), needs


def _platform_tag(programs):
    """The tags that the programs honestly fit: those of a program that needs
    neither a loader nor a shared library, for their one architecture."""
    machines = set()
    for program in programs:
        machine, needs = _elf_needs(program)
        if needs:
            raise RuntimeError(f"{program} needs {', '.join(needs)}; "
                               "the wheel is built with -DTOLVAR_STATIC=ON")
        machines.add(machine)
    if len(machines) != 1 or not machines <= set(MACHINES.values()):
        raise RuntimeError(f"the programs are built for {sorted(machines)}")
    return STATIC_TAGS.format(machines.pop())


class _WheelFile:
    """A zip archive that writes its RECORD (name, sha256 and size of each file) last."""

    def __init__(self, path, dist_info):
        self.zip = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
        self.dist_info = dist_info
        self.record = []

    def _write(self, name, data, mode):
        info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
        info.external_attr = mode << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        self.zip.writestr(info, data)

    def add(self, name, data, executable=False):
        self._write(name, data, 0o100755 if executable else 0o100644)
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        self.record.append(f"{name},sha256={digest},{len(data)}")

    def close(self):
        self.record.append(f"{self.dist_info}/RECORD,,")
        self._write(f"{self.dist_info}/RECORD", "\n".join(self.record) + "\n", 0o100644)
        self.zip.close()


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    project = _project()
    base = f"{project['name']}-{project['version']}"
    target = (config_settings or {}).get("target")
    if target is not None and target not in TOOLCHAINS:
        raise RuntimeError(f"unknown target {target!r}; known: {', '.join(TOOLCHAINS)}")
    build = os.path.join(ROOT, "build-wheel" + (f"-{target}" if target else ""))
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        toolchain = [f"-DCMAKE_TOOLCHAIN_FILE={os.path.join(ROOT, TOOLCHAINS[target])}"] if target else []
        _run(["cmake", "-S", ROOT, "-B", build, *generator, *toolchain, "-DCMAKE_BUILD_TYPE=Release",
              "-DTOLVAR_TESTS=OFF", "-DTOLVAR_STATIC=ON"])
    _run(["cmake", "--build", build, "--parallel", str(os.cpu_count() or 1)])

    with tempfile.TemporaryDirectory() as prefix:
        _run(["cmake", "--install", build, "--prefix", prefix, "--strip"])
        installed = sorted(path for path in glob.glob("**", root_dir=prefix, recursive=True)
                           if os.path.isfile(os.path.join(prefix, path)))
        programs = [path for path in installed if path.startswith("bin/")]
        tag = "py3-none-" + _platform_tag([os.path.join(prefix, path) for path in programs])
        wheel_name = f"{base}-{tag}.whl"
        wheel = _WheelFile(os.path.join(wheel_directory, wheel_name), f"{base}.dist-info")
        for path in installed:
            with open(os.path.join(prefix, path), "rb") as file:
                data = file.read()
            if path in programs:  # installed into the environment's bin/
                wheel.add(f"{base}.data/scripts/{os.path.basename(path)}", data, executable=True)
            else:  # manual page and documents, under the environment's share/
                wheel.add(f"{base}.data/data/{path}", data)

    for path in _license_files(project):
        with open(os.path.join(ROOT, path), "rb") as file:
            wheel.add(f"{base}.dist-info/licenses/{path}", file.read())
    wheel.add(f"{base}.dist-info/METADATA", _metadata(project))
    wheel.add(f"{base}.dist-info/WHEEL", (
        "Wheel-Version: 1.0\n"
        "Generator: tolvar_build\n"
        "Root-Is-Purelib: false\n"
        f"Tag: {tag}\n").encode())
    wheel.close()
    return wheel_name
