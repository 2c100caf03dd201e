#!/usr/bin/env python3
"""Checks the include graph: engine modules and the game's folders each form layers with no cycle,
engine includes nothing of game, host or desktop, and host includes nothing of game.

    include_layers.py ROOT         check the tree at ROOT; one line per fault, status 1 on any
    include_layers.py --self-test  run the check on small fixture trees with known faults
"""
import os
import re
import sys
import tempfile

# Each engine module and the lower modules it may include. Bottom first.
ALLOWED = {
    "base": set(),
    "platform": {"base"},
    "render": {"base", "platform"},
    "scene": {"base", "platform", "render"},
    "actions": {"base", "scene"},
    "input": {"base", "scene"},
    "director": {"base", "platform", "render", "scene", "actions", "input"},
    "audio": {"base", "platform", "director"},
    "text": {"base", "platform", "render", "scene", "director"},
    "ui": {"base", "platform", "render", "scene", "input", "director", "text"},
    "particles": {"base", "platform", "render", "scene"},
    "layout": {"base", "platform", "render", "scene", "actions", "ui", "particles", "text"},
    "services": {"base", "platform", "render", "scene", "director", "audio"},
}
# Each folder of the game and the lower folders it may include. Bottom first: the modes and the
# dialogs meet through interfaces of the lower one (gameplay/ModeDialogs.h), the modes and dialogs
# leave their screens through one of foundation (ScreenExits.h).
GAME_ALLOWED = {
    "foundation": set(),
    "bridge": {"foundation"},
    "services": {"foundation", "bridge"},
    "gameplay": {"foundation", "bridge", "services"},
    "dialogs": {"foundation", "bridge", "services", "gameplay"},
    "scenes": {"foundation", "bridge", "services", "gameplay", "dialogs"},
    "app": {"foundation", "bridge", "services", "gameplay", "dialogs", "scenes"},
}
# Top-level folders and the top-level folders they must never include.
# The bridge's contract (contract/) is the one header both the game and the host hold to.
FORBIDDEN = {"engine": {"game", "host", "desktop"}, "host": {"game"}, "contract": {"engine", "game", "host", "desktop"}}
SCANNED = ("engine", "host", "game", "desktop", "contract")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def includes(root):
    """(file, included path) for every quoted include of every source under the scanned folders."""
    for top in SCANNED:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for line in source:
                        match = INCLUDE.match(line)
                        if match:
                            yield os.path.relpath(path, root), match.group(1)


def top_of(included, including):
    """The top-level folder an include names. The game includes its own folders without the
    "game/" prefix, so a path that starts with a game subfolder counts as game."""
    first = included.split("/")[0]
    if first in SCANNED:
        return first
    return "game" if including.startswith("game/") or first in GAME_FOLDERS else None


GAME_FOLDERS = set(GAME_ALLOWED)


def find_cycle(edges):
    """One cycle of the module graph as a list of modules, or None."""
    state = {}
    stack = []

    def visit(module):
        state[module] = "open"
        stack.append(module)
        for lower in sorted(edges.get(module, ())):
            if state.get(lower) == "open":
                return stack[stack.index(lower):] + [lower]
            if lower not in state:
                found = visit(lower)
                if found:
                    return found
        stack.pop()
        state[module] = "done"
        return None

    for module in sorted(edges):
        if module not in state:
            found = visit(module)
            if found:
                return found
    return None


def layer_faults(edges, allowed, what):
    """Faults of one layered graph: a module outside the table, an include against it, a cycle."""
    faults = []
    for (module, lower), path, included in edges:
        if module not in allowed:
            faults.append(f"{path}: {what} {module} is not in the layer table")
        elif lower not in allowed[module]:
            faults.append(f"{path}: {module} may not include {lower}: {included}")
    graph = {}
    for (module, lower), _, _ in edges:
        graph.setdefault(module, set()).add(lower)
    cycle = find_cycle(graph)
    if cycle:
        faults.append(f"{what}s include each other in a cycle: " + " -> ".join(cycle))
    return faults


def check(root, allowed=ALLOWED, game_allowed=GAME_ALLOWED):
    faults = []
    engine_edges, game_edges = [], []
    for path, included in includes(root):
        top = path.split("/")[0]
        target = top_of(included, path)
        if target in FORBIDDEN.get(top, ()):
            faults.append(f"{path}: {top} must not include {target}: {included}")
        parts = included.split("/")
        if top == "engine" and parts[0] == "engine" and len(parts) >= 3:
            module, lower = path.split("/")[1], parts[1]
            if module != lower:
                engine_edges.append(((module, lower), path, included))
        elif top == "game" and len(parts) >= 2 and parts[0] in game_allowed:
            module, lower = path.split("/")[1], parts[0]
            if module != lower:
                game_edges.append(((module, lower), path, included))
    faults += layer_faults(engine_edges, allowed, "engine module")
    faults += layer_faults(game_edges, game_allowed, "game folder")
    return faults


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def self_test():
    """Each fixture adds one fault to a clean tree; the check must name it, and only then."""
    clean = {
        "engine/base/Ref.h": "#pragma once\n",
        "engine/scene/Node.h": '#include "engine/base/Ref.h"\n',
        "engine/actions/Action.h": '#include "engine/scene/Node.h"\n',
        "host/Host.cpp": '#include "engine/base/Ref.h"\n',
        "game/app/App.cpp": '#include "engine/actions/Action.h"\n#include "app/Config.h"\n',
        "desktop/Main.cpp": '#include "game/app/App.h"\n#include "host/Host.h"\n',
    }
    table = {"base": set(), "scene": {"base", "actions"}, "actions": {"base", "scene"}}
    game_table = {"foundation": set(), "bridge": {"foundation"}, "app": {"foundation", "bridge"},
                  "dialogs": {"scenes"}, "scenes": {"dialogs"}}
    cases = [
        ("clean tree", {}, None),
        ("module cycle", {"engine/scene/Node.cpp": '#include "engine/actions/Action.h"\n'}, "cycle: actions -> scene -> actions"),
        ("game folder against the table", {"game/bridge/Log.cpp": '#include "app/Config.h"\n'}, "bridge may not include app"),
        ("game folder cycle", {"game/dialogs/D.cpp": '#include "scenes/S.h"\n', "game/scenes/S.cpp": '#include "dialogs/D.h"\n'},
         "game folders include each other in a cycle: dialogs -> scenes -> dialogs"),
        ("game folder missing from the table", {"game/extra/X.cpp": '#include "bridge/Log.h"\n'}, "game folder extra is not in the layer table"),
        ("include against the table", {"engine/base/Ref.cpp": '#include "engine/scene/Node.h"\n'}, "base may not include scene"),
        ("module missing from the table", {"engine/extra/X.h": '#include "engine/base/Ref.h"\n'}, "extra is not in the layer table"),
        ("engine includes game", {"engine/base/Log.cpp": '#include "game/app/App.h"\n'}, "engine must not include game"),
        ("engine includes host", {"engine/base/Log.cpp": '#include "host/Host.h"\n'}, "engine must not include host"),
        ("engine includes desktop", {"engine/base/Log.cpp": '#include "desktop/Main.h"\n'}, "engine must not include desktop"),
        ("host includes game", {"host/Bridge.cpp": '#include "bridge/TukPlatform.h"\n'}, "host must not include game"),
    ]
    failed = 0
    for name, extra, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**clean, **extra})
            faults = check(root, table, game_table)
        ok = (not faults) if expected is None else any(expected in f for f in faults)
        if not ok:
            failed += 1
            print(f"self-test {name}: expected {expected or 'no fault'}, got {faults}")
    return failed


def main(argv):
    if argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    if len(argv) != 2:
        print(__doc__.strip())
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
