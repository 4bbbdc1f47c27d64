#!/usr/bin/env python3
"""Counts the include circle around the main window.

Files under src/. An edge goes from a file to each file it includes with a
quoted #include, and from a header to each file that defines members of a
class the header declares (a definition "Class::name(" outside the header).
The circle is the strongly connected component of that graph that holds
mainwindow/MainWindow.h; the script prints its files and lines, and with
--list the files themselves, then the largest other component (a class
whose members are defined in several files makes a small circle of its own).

Usage: tools/include_circle.py [--list] [repository root]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CLASS_DECL = re.compile(r'^\s*(?:class|struct)\s+(?:[A-Z_]+\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?[:{]', re.M)
MEMBER_DEF = re.compile(r'\b([A-Za-z_]\w*)\s*::\s*(?:~?[A-Za-z_]\w*|operator\s*[^\s(]+)\s*\(')
WINDOW = 'mainwindow/MainWindow.h'
NAMESPACE_OPEN = re.compile(r'\bnamespace\b[\w\s:]*$')


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def strip_literals(text):
    return re.sub(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', '""', text)


def defined_classes(text):
    """Classes whose members the text defines: "Class::name(...) ... {" at
    namespace level (a call such as "Notifier::current()" inside a body or
    an initializer list is no definition)."""
    text = strip_literals(strip_comments(text))
    # Brace depth outside namespaces plus parenthesis depth, at each
    # position: a definition's name stands at level 0 (a call in a
    # constructor's initializer list stands inside parentheses).
    depth = 0
    parens = 0
    stack = []
    level = [0] * (len(text) + 1)
    for i, ch in enumerate(text):
        level[i] = depth + parens
        if ch == '(':
            parens += 1
        elif ch == ')':
            parens = max(0, parens - 1)
        elif ch == '{':
            is_namespace = bool(NAMESPACE_OPEN.search(text[max(0, i - 200):i]))
            stack.append(is_namespace)
            if not is_namespace:
                depth += 1
        elif ch == '}' and stack:
            if not stack.pop():
                depth -= 1
    found = set()
    for match in MEMBER_DEF.finditer(text):
        if level[match.start()] != 0:
            continue
        # Past the parameter list, a body or an initializer list follows.
        i = match.end()
        nesting = 1
        while i < len(text) and nesting:
            nesting += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        rest = re.match(r'[^;{=]*?([;{=])', text[i:], re.S)
        if rest and rest.group(1) == '{':
            found.add(match.group(1))
        elif re.match(r'\s*(?:const\s*)?(?:noexcept\s*)?:[^:]', text[i:]):
            found.add(match.group(1))
    return found


def load(root):
    src = os.path.join(root, 'src')
    files = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if name.endswith(('.h', '.hpp', '.cpp', '.cc')):
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, src)
                with open(path, encoding='utf-8', errors='replace') as f:
                    files[rel] = f.read()
    return files


def resolve(including, target, files):
    # Includes are written from src/ ("records/Geocache.h") or, rarely,
    # beside the including file.
    if target in files:
        return target
    beside = os.path.normpath(os.path.join(os.path.dirname(including), target))
    return beside if beside in files else None


def build_graph(files):
    edges = {name: set() for name in files}
    declared = {}  # class name -> headers declaring it
    for name, text in files.items():
        for target in INCLUDE.findall(text):
            found = resolve(name, target, files)
            if found and found != name:
                edges[name].add(found)
        if name.endswith(('.h', '.hpp')):
            for cls in CLASS_DECL.findall(strip_comments(text)):
                declared.setdefault(cls, set()).add(name)
    for name, text in files.items():
        defined = defined_classes(text)
        for cls in defined:
            for header in declared.get(cls, ()):
                if header != name:
                    edges[header].add(name)
    return edges


def strongly_connected(edges):
    # Tarjan's algorithm, iterative.
    index = {}
    low = {}
    on_stack = set()
    stack = []
    components = []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(sorted(component))
    return components


def main(argv):
    show = '--list' in argv
    rest = [a for a in argv if a != '--list']
    root = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    files = load(root)
    components = strongly_connected(build_graph(files))
    circle = next((c for c in components if WINDOW in c), [WINDOW])
    lines = sum(files[name].count('\n') for name in circle)
    if show:
        for name in circle:
            print(f'{files[name].count(chr(10)):6d}  src/{name}')
    print(f'include circle: {len(circle)} files, {lines} lines')
    others = [c for c in components if WINDOW not in c]
    if others:
        largest = max(others, key=len)
        other_lines = sum(files[name].count('\n') for name in largest)
        print(f'largest other circle: {len(largest)} files, {other_lines} lines '
              f'({", ".join("src/" + n for n in largest) if show else largest[0]})')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
